/*
 * Builds images from bitmaps, bundle files, encoded data and drawn symbols, and paints them into
 * the current UIGraphics context. The factories end in the constructor that takes Parts; changes
 * of mode or tint copy the Parts, alter the copy and build a new image from it, so existing images
 * keep their look. Two pieces of state do change later, each under its own mutex: the set of
 * symbol names shared by the process, and the asset an image makes on first request.
 */
#include "platform/uikit/UIImage.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/quartz/CGContext.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIImageAsset.h"
#include "platform/uikit/UITraitCollection.h"

namespace {

constexpr CGFloat kSymbolSide = 24;

std::mutex& symbolMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold symbolMutex() while they use the returned set, because registerSystemImageName adds
// to it at run time.
std::set<std::string>& symbolNames() {
    static std::set<std::string> names = {
        "arrow.backward",
        "arrow.clockwise",
        "arrow.down",
        "arrow.forward",
        "arrow.left",
        "arrow.right",
        "arrow.up",
        "bell",
        "bell.fill",
        "bookmark",
        "bookmark.fill",
        "calendar",
        "camera",
        "camera.fill",
        "cart",
        "cart.fill",
        "checkmark",
        "checkmark.circle",
        "checkmark.circle.fill",
        "chevron.backward",
        "chevron.down",
        "chevron.forward",
        "chevron.left",
        "chevron.right",
        "chevron.up",
        "circle",
        "circle.fill",
        "clock",
        "doc",
        "doc.text",
        "ellipsis",
        "ellipsis.circle",
        "envelope",
        "envelope.fill",
        "folder",
        "folder.fill",
        "gear",
        "gearshape",
        "gearshape.fill",
        "globe",
        "heart",
        "heart.fill",
        "house",
        "house.fill",
        "info.circle",
        "line.3.horizontal",
        "list.bullet",
        "location",
        "lock",
        "lock.fill",
        "magnifyingglass",
        "map",
        "minus",
        "paperplane",
        "paperplane.fill",
        "pause.fill",
        "pencil",
        "person",
        "person.2",
        "person.circle",
        "person.crop.circle",
        "person.fill",
        "phone",
        "phone.fill",
        "photo",
        "play.fill",
        "plus",
        "plus.circle",
        "plus.circle.fill",
        "questionmark.circle",
        "sidebar.left",
        "square",
        "square.fill",
        "square.and.arrow.up",
        "square.and.pencil",
        "square.grid.2x2",
        "star",
        "star.fill",
        "trash",
        "xmark",
        "xmark.circle",
        "xmark.circle.fill",
    };
    return names;
}

CGFloat screenScale() {
    CGFloat scale = PlatformSettings::current().screenScale;
    return scale > 0 ? scale : 1;
}

// The scale an "@2x"/"@3x" suffix of a file name (before the extension) gives.
CGFloat scaleFromPath(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x') {
        int digit = stem[stem.size() - 2] - '0';
        if (digit >= 1 && digit <= 9)
            return digit;
    }
    return 1;
}

}  // namespace

// Replacing a scale that is not positive with 1 here is what lets size() divide by scale_ without
// a check.
UIImage::UIImage(Parts parts)
    : image_(std::move(parts.image)),
      scale_(parts.scale > 0 ? parts.scale : 1),
      renderingMode_(parts.renderingMode),
      tintColor_(std::move(parts.tintColor)),
      name_(std::move(parts.name)),
      symbol_(parts.symbol) {}

// The copy that the imageWith... methods start from. It shares the bitmap pointer, so changing a
// mode or tint copies no pixels.
UIImage::Parts UIImage::parts() const {
    return {image_, scale_, renderingMode_, tintColor_, name_, symbol_};
}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(const CGImageRef& image, CGFloat scale,
                                                   const std::string& name) {
    if (!image)
        return nullptr;
    return std::make_shared<UIImage>(
        Parts{image, scale, UIImageRenderingMode::Automatic, nullptr, name, false});
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    return imageNamed(name, NSBundle::mainBundle());
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name,
                                             const std::shared_ptr<NSBundle>& bundle) {
    if (name.empty() || !bundle)
        return nullptr;
    // "icon" or "icon.png"; the scale suffixes go before the extension.
    std::string stem = name;
    // The length test keeps a name that is only ".png" from becoming an empty stem.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) {
        stem.resize(stem.size() - 4);
    }
    std::vector<int> scales;
    // The search order is the screen's scale, then larger scales from 3 down, then smaller ones. A
    // screen scale of 2 gives 2, 3, 1 and a scale of 1 gives 1, 3, 2. A fractional screen scale is
    // cut to its whole part.
    int preferred = static_cast<int>(screenScale());
    scales.push_back(preferred);
    for (int s = 3; s >= 1; --s) {
        if (s > preferred)
            scales.push_back(s);
    }
    for (int s = preferred - 1; s >= 1; --s) scales.push_back(s);
    // The first folder is tried at every scale before "assets", so a variant of another scale
    // there wins over an exact match in "assets".
    for (const char* folder : {"", "assets"}) {
        for (int s : scales) {
            std::string file = s == 1 ? stem : stem + "@" + std::to_string(s) + "x";
            auto path = bundle->pathForResource(file, "png", folder);
            if (!path && s == 1)
                continue;
            if (!path)
                continue;
            // A file that is found but does not decode is passed over, and the search goes on with
            // the next scale or folder.
            if (auto image = CGImageCreateWithPNGFile(*path)) {
                return std::make_shared<UIImage>(Parts{
                    image, static_cast<CGFloat>(s), UIImageRenderingMode::Automatic, nullptr, stem, false});
            }
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    // PNG first: its decodes are kept per file, and most bundled images are PNG.
    auto image = CGImageCreateWithPNGFile(path);
    if (!image) {
        auto source = CGImageSource::createWithPath(path);
        image = source ? source->createUprightImage() : nullptr;
    }
    if (!image)
        return nullptr;
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return imageWithCGImage(image, scaleFromPath(path), name);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const NSData& data, CGFloat scale) {
    // Data that cannot be read ends as a null bitmap, which imageWithCGImage turns into a nil
    // image.
    auto source = CGImageSource::createWithData(data.bytes());
    return imageWithCGImage(source ? source->createUprightImage() : nullptr, scale);
}

void UIImage::registerSystemImageName(const std::string& name) {
    if (name.empty())
        return;
    // Registering a name twice has no further effect, since the names are a set.
    std::lock_guard lock(symbolMutex());
    symbolNames().insert(name);
}

bool UIImage::isSystemImageName(const std::string& name) {
    // The mutex is not recursive, so this must not be called by code that already holds it.
    std::lock_guard lock(symbolMutex());
    return symbolNames().count(name) > 0;
}

std::shared_ptr<UIImage> UIImage::systemImageNamed(const std::string& name) {
    if (!isSystemImageName(name))
        return nullptr;
    CGFloat scale = screenScale();
    auto context = CGBitmapContext::create({kSymbolSide, kSymbolSide}, scale);
    if (!context)
        return nullptr;
    // A recognisable placeholder: a rounded square, filled for ".fill" symbols, with a
    // diagonal stroke so that outline and fill variants differ in shape, not only in area.
    bool filled = name.find(".fill") != std::string::npos;
    // The inset box runs from 3 to 21 on both axes. The diagonal, kept 4 points inside it, then
    // goes from (7, 17) to (17, 7).
    CGRect box = CGRectInset({{0, 0}, {kSymbolSide, kSymbolSide}}, 3, 3);
    context->setLineWidth(2);
    context->beginPath();
    context->addRoundedRect(box, 4);
    if (filled) {
        context->fillPath();
    } else {
        context->strokePath();
    }
    context->beginPath();
    context->moveToPoint(box.origin.x + 4, CGRectGetMaxY(box) - 4);
    context->addLineToPoint(CGRectGetMaxX(box) - 4, box.origin.y + 4);
    if (filled)
        context->setStrokeColor(kCGColorClear);
    // Clear mode cuts the diagonal out of a filled square as a transparent slit. In normal mode
    // the outline variant gets it as a drawn line. The difference has to lie in the alpha, because
    // a symbol is normally drawn as a mask and its own colours are then lost.
    context->setBlendMode(filled ? kCGBlendModeClear : kCGBlendModeNormal);
    context->strokePath();
    return std::make_shared<UIImage>(
        Parts{context->makeImage(), scale, UIImageRenderingMode::Automatic, nullptr, name, true});
}

// A bitmap 72 pixels wide at scale 3 is 24 points wide.
CGSize UIImage::size() const {
    return {static_cast<CGFloat>(CGImageGetWidth(image_)) / scale_,
            static_cast<CGFloat>(CGImageGetHeight(image_)) / scale_};
}

// A symbol stops being a template once its mode is AlwaysOriginal; an ordinary image becomes one
// only through AlwaysTemplate.
bool UIImage::isTemplate() const {
    return renderingMode_ == UIImageRenderingMode::AlwaysTemplate ||
           (renderingMode_ == UIImageRenderingMode::Automatic && symbol_);
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    Parts p = parts();
    p.renderingMode = mode;
    return std::make_shared<UIImage>(std::move(p));
}

// The bitmap stays as it is: the colour is only stored, and drawInRect applies it when the image
// is drawn without another tint.
std::shared_ptr<UIImage> UIImage::imageWithTintColor(const std::shared_ptr<UIColor>& color) const {
    return imageWithTintColor(color, UIImageRenderingMode::AlwaysOriginal);
}

std::shared_ptr<UIImage> UIImage::imageWithTintColor(const std::shared_ptr<UIColor>& color,
                                                     UIImageRenderingMode mode) const {
    Parts p = parts();
    // A null colour takes an earlier tint away.
    p.tintColor = color;
    p.renderingMode = mode;
    return std::make_shared<UIImage>(std::move(p));
}

// Paints the colour into a new bitmap through this image's mask, so unlike imageWithTintColor the
// result carries the colour in its pixels. A null colour fills with black.
std::shared_ptr<UIImage> UIImage::imageFilledWithColor(const std::shared_ptr<UIColor>& color) const {
    CGSize points = size();
    auto context = CGBitmapContext::create(points, scale_);
    if (!context)
        return nullptr;
    CGRect rect{{0, 0}, points};
    context->clipToMask(rect, image_);
    context->setFillColor(color ? color->CGColor() : kCGColorBlack);
    context->fillRect(rect);
    Parts p = parts();
    p.image = context->makeImage();
    // The mode must be set explicitly, since a symbol left in Automatic would still count as a
    // template and be recoloured when drawn. The stored tint is dropped for the same reason.
    p.renderingMode = UIImageRenderingMode::AlwaysOriginal;
    p.tintColor = nullptr;
    return std::make_shared<UIImage>(std::move(p));
}

std::shared_ptr<UIImageAsset> UIImage::imageAsset() const {
    // Holding the lock across the test and the creation gives threads that ask at the same time
    // one and the same asset.
    std::lock_guard lock(assetMutex_);
    if (!asset_) {
        // The asset answers this image as its own; it keeps it weakly, so the image,
        // though const here, is never changed through it.
        asset_ = std::make_shared<UIImageAsset>(std::const_pointer_cast<UIImage>(self<UIImage>()));
    }
    return asset_;
}

std::shared_ptr<UIImage> UIImage::imageWithTraitCollection(const UITraitCollection& traits) const {
    std::shared_ptr<UIImageAsset> asset;
    {
        // Reads asset_ directly instead of calling imageAsset(), so that drawing an image without
        // variants does not create an asset for it. The lock ends with this block, before the
        // asset takes its own mutex.
        std::lock_guard lock(assetMutex_);
        asset = asset_;
    }
    if (asset) {
        if (auto variant = asset->registeredImageWithTraitCollection(traits))
            return variant;
    }
    return std::const_pointer_cast<UIImage>(self<UIImage>());
}

void UIImage::drawInRect(CGRect rect) const {
    drawInRect(rect, nullptr);
}

void UIImage::drawInRect(CGRect rect, const std::shared_ptr<UIColor>& tint) const {
    auto context = UIGraphicsGetCurrentContext();
    if (!context || !image_)
        return;
    // The tint passed in goes before the image's own; with neither, the shape is filled with black
    // below.
    std::shared_ptr<UIColor> colour = tint ? tint : tintColor_;
    // A tinted image draws its shape in its colour even in AlwaysOriginal mode.
    if (isTemplate() || (tintColor_ && !tint)) {
        // Saving and restoring the state keeps the clip and the fill colour from affecting what
        // the caller draws next.
        context->saveGState();
        context->clipToMask(rect, image_);
        context->setFillColor(colour ? colour->CGColor() : kCGColorBlack);
        context->fillRect(rect);
        context->restoreGState();
        return;
    }
    context->drawImage(rect, image_);
}

bool UIImage::isEqual(const std::shared_ptr<UIImage>& other) const {
    if (!other)
        return false;
    if (other.get() == this)
        return true;
    // Images sharing one bitmap pointer need no pixel comparison. Otherwise width and height are
    // compared before the data, because bitmaps of 2 by 8 and 4 by 4 pixels can hold the same
    // bytes and still be different pictures.
    return scale_ == other->scale_ && renderingMode_ == other->renderingMode_ &&
           (image_ == other->image_ ||
            (image_ && other->image_ && image_->width() == other->image_->width() &&
             image_->height() == other->image_->height() && image_->data() == other->image_->data()));
}

std::string UIImage::description() const {
    CGSize s = size();
    return "<UIImage" + (name_.empty() ? std::string() : " " + name_) + " " + CGFloatDescription(s.width) +
           "x" + CGFloatDescription(s.height) + "@" + CGFloatDescription(scale_) + "x>";
}

std::optional<NSData> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return std::nullopt;
    auto bytes = CGImagePNGData(image->CGImage());
    // An encoder result without bytes is reported as nullopt, so a caller never receives empty
    // data.
    if (bytes.empty())
        return std::nullopt;
    return NSData(std::move(bytes));
}
