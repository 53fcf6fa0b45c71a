#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/photos/PHFetchOptions.h"

enum class PHAssetMediaType { Unknown = 0, Image = 1, Video = 2, Audio = 3 };
enum class PHAssetResourceType { Photo = 1, Video = 2, Audio = 3, FullSizePhoto = 5, FullSizeVideo = 6 };

class PHAssetCollection;

// One file of the photo library.
class PHAssetResource {
public:
    PHAssetResourceType type = PHAssetResourceType::Photo;
    std::string originalFilename;       // may be empty
    std::string uniformTypeIdentifier;  // may be empty
    std::optional<long long> fileSize;  // bytes
    std::string path;                   // where the bytes are

    // The asset's resources in the library's order.
    static std::vector<PHAssetResource> assetResourcesForAsset(const class PHAsset& asset);
};

// A photo or a video of the library. Its facts are read from the file when the library
// first sees it (pixel size upright, duration, creation date from EXIF or the container,
// else the file's modification time).
class PHAsset : public NSObject {
public:
    std::string localIdentifier;  // the file's path inside the library folder
    size_t pixelWidth = 0;
    size_t pixelHeight = 0;
    PHAssetMediaType mediaType = PHAssetMediaType::Unknown;
    uint64_t mediaSubtypes = 0;
    double duration = 0;      // seconds; 0 for photos
    double creationDate = 0;  // seconds since 1970
    std::vector<PHAssetResource> resources;
    std::string path;  // absolute path of the file

    // Fetches answer what the user's authorization lets the app see, sorted and limited
    // as the options say (ties in a sort keep the library's order, by identifier).
    static std::vector<std::shared_ptr<PHAsset>> fetchAssetsWithOptions(const PHFetchOptions& options);
    static std::vector<std::shared_ptr<PHAsset>> fetchAssetsWithLocalIdentifiers(
        const std::vector<std::string>& identifiers, const PHFetchOptions& options = {});
    static std::vector<std::shared_ptr<PHAsset>> fetchAssetsInAssetCollection(
        const PHAssetCollection& collection, const PHFetchOptions& options);
};

using PHAssetPtr = std::shared_ptr<PHAsset>;

enum class PHAssetCollectionType { Album = 1, SmartAlbum = 2 };
inline constexpr long PHAssetCollectionSubtypeAny = 0x7fffffff;

// An album: a folder directly inside the library folder, holding its assets' files.
class PHAssetCollection : public NSObject {
public:
    std::string localIdentifier;  // "album:<folder name>"
    std::string localizedTitle;   // the folder's name
    std::string folder;           // absolute path
    double endDate = 0;           // the newest asset's creation date

    static std::vector<std::shared_ptr<PHAssetCollection>> fetchAssetCollectionsWithType(
        PHAssetCollectionType type, long subtype, const PHFetchOptions& options);
};

using PHAssetCollectionPtr = std::shared_ptr<PHAssetCollection>;
