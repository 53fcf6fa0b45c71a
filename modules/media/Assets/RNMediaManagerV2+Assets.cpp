#include <algorithm>
#include <cctype>
#include <cmath>

#include "modules/media/RNMediaManagerV2.h"
#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/photos/PHPhotoLibrary.h"

namespace {

// The conditions of a fetch for a media type ("photos", "videos", any case; anything
// else gives every type) and, when given, assets made strictly before a date.
PHFetchOptions fetchOptionsFromMediaType(const std::optional<std::string>& mediaType,
                                         std::optional<double> creationDateBefore = std::nullopt) {
    PHFetchOptions options;
    std::string type = NSStringExtensionMethods::lowercaseString(mediaType.value_or(""));
    using Op = PHFetchCondition::Operator;
    if (type == "photos") {
        options.predicate.push_back({"mediaType", Op::Equal, int(PHAssetMediaType::Image)});
        // The whole subtype value, not a bit of it.
        options.predicate.push_back({"mediaSubtypes", Op::NotEqual, 64});
    } else if (type == "videos") {
        options.predicate.push_back({"mediaType", Op::Equal, int(PHAssetMediaType::Video)});
    }
    if (creationDateBefore)
        options.predicate.push_back({"creationDate", Op::Less, *creationDateBefore});
    return options;
}

// A page size from the scripts: whole, not negative; 0 (or none) for every asset.
size_t pageCountFrom(const ScriptValue& value) {
    if (!value.is_number())
        return 0;
    double count = value.get<double>();
    if (!(count > 0))
        return 0;
    return static_cast<size_t>(std::min(std::floor(count), 1e15));
}

}  // namespace

ScriptValue RNMediaManagerV2::assetToDictionary(const PHAsset& asset) {
    ScriptValue item = {
        {"uri", RNUploadUtils::convertAssetIdToUri(asset.localIdentifier)},
        {"width", asset.pixelWidth},
        {"height", asset.pixelHeight},
        {"name", RNUploadUtils::getOriginalFilenameForAssetResource(
                     RNUploadUtils::getOriginalAssetResourceForAsset(asset))},
        {"mediaType", int(asset.mediaType)},
        {"mediaSubType", asset.mediaSubtypes},
        {"duration", asset.duration},
    };
    auto resource = RNUploadUtils::getAssetResourceForAsset(asset);
    if (resource && resource->fileSize)
        item["size"] = *resource->fileSize;
    return item;
}

void RNMediaManagerV2::getAlbums(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    subscribeForPhotoChangeEvents();
    PHFetchOptions assetOptions = fetchOptionsFromMediaType(script::stringForKey(*config, "mediaType"));
    assetOptions.sortDescriptors = {{"creationDate", false}};

    ScriptValue albums = ScriptValue::array();
    auto all = PHAsset::fetchAssetsWithOptions(assetOptions);
    if (!all.empty())
        albums.push_back(
            {{"id", kAllAlbumsId}, {"count", all.size()}, {"preview", assetToDictionary(*all.front())}});
    for (const auto& collection : PHAssetCollection::fetchAssetCollectionsWithType(
             PHAssetCollectionType::Album, PHAssetCollectionSubtypeAny, {})) {
        auto assets = PHAsset::fetchAssetsInAssetCollection(*collection, assetOptions);
        if (assets.empty())
            continue;
        albums.push_back({{"id", collection->localIdentifier},
                          {"title", collection->localizedTitle},
                          {"count", assets.size()},
                          {"preview", assetToDictionary(*assets.front())}});
    }
    bool limited = PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::ReadWrite) ==
                   PHAuthorizationStatus::Limited;
    resolve({{"albums", std::move(albums)}, {"hasLimitedAccess", limited}});
}

// A page is the newest assets made before the cursor. It never ends inside a run of
// assets made at one instant: the next page asks for assets strictly before the last
// one's date, so a run cut in two would lose its second part. "hasNext" says whether any
// asset is left after the page, so paging ends for a count of 0 and an empty library too.
void RNMediaManagerV2::getPhotos(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    size_t count = pageCountFrom(config->value("count", ScriptValue()));
    auto mediaType = script::stringForKey(*config, "mediaType");
    std::string albumId = script::stringForKey(*config, "albumId").value_or("");
    auto cursor = config->find("afterCursor");
    PHFetchOptions options = cursor != config->end() && cursor->is_number()
                                 ? fetchOptionsFromMediaType(mediaType, cursor->get<double>())
                                 : fetchOptionsFromMediaType(mediaType);
    options.sortDescriptors = {{"creationDate", false}};

    std::vector<PHAssetPtr> assets;
    if (albumId == kAllAlbumsId) {
        assets = PHAsset::fetchAssetsWithOptions(options);
    } else {
        PHFetchOptions albumOptions;
        albumOptions.predicate = {{"localIdentifier", PHFetchCondition::Operator::Equal, albumId}};
        albumOptions.sortDescriptors = {{"endDate", false}};
        auto albums = PHAssetCollection::fetchAssetCollectionsWithType(
            PHAssetCollectionType::Album, PHAssetCollectionSubtypeAny, albumOptions);
        if (!albums.empty())
            assets = PHAsset::fetchAssetsInAssetCollection(*albums.front(), options);
    }

    size_t end = count == 0 ? assets.size() : std::min(count, assets.size());
    while (end > 0 && end < assets.size() && assets[end]->creationDate == assets[end - 1]->creationDate)
        ++end;

    ScriptValue items = ScriptValue::array();
    for (size_t i = 0; i < end; ++i) items.push_back(assetToDictionary(*assets[i]));
    double lastDate = end > 0 ? assets[end - 1]->creationDate : 0;
    resolve({{"items", std::move(items)},
             {"page", {{"hasNext", end < assets.size() ? 1 : 0}, {"cursor", lastDate}}}});
}
