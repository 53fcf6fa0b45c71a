#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIImage.h"

// The picture an editor works on. A photo made from no image opens an empty editor that
// cannot produce a result.
class EDKPhoto : public NSObject {
public:
    static std::shared_ptr<EDKPhoto> create(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }

private:
    friend struct CreateAccess;
    explicit EDKPhoto(std::shared_ptr<UIImage> image) : image_(std::move(image)) {}
    std::shared_ptr<UIImage> image_;
};

using EDKPhotoPtr = std::shared_ptr<EDKPhoto>;
