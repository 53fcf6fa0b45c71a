#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIViewController.h"

enum class UIImagePickerControllerSourceType : int { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class UIImagePickerControllerQualityType : int {
    High = 0,
    Medium = 1,
    Low = 2,
    Type640x480 = 3,
    IFrame1280x720 = 4,
    IFrame960x540 = 5
};

// Media types of the picker (uniform type identifiers).
inline const char* const UIImagePickerMediaTypeImage = "public.image";
inline const char* const UIImagePickerMediaTypeMovie = "public.movie";

// What the picker hands its delegate (the phone's info map, one field per key).
struct UIImagePickerMediaInfo {
    std::string mediaType;      // UIImagePickerMediaTypeImage or UIImagePickerMediaTypeMovie
    UIImagePtr originalImage;   // a photo as taken
    NSURLPtr mediaURL;          // a movie: its file in the app's tmp folder
    ScriptValue mediaMetadata;  // a photo's metadata (ImageIO's property keys); null for movies
};

class UIImagePickerController;

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    // The picker stays on screen: the delegate dismisses it.
    virtual void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                       const UIImagePickerMediaInfo& info) = 0;
    virtual void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) = 0;
};

// The system's camera and picker screen. Headless: the person using the device is the
// test, which takes the photo or records the movie (from a file it made) or cancels
// through the user entries below, once the picker is on screen.
//
// Main thread only.
class UIImagePickerController : public UIViewController {
public:
    static std::shared_ptr<UIImagePickerController> create();

    UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
    // Only the image type by default.
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    UIImagePickerControllerQualityType videoQuality() const { return videoQuality_; }
    void setVideoQuality(UIImagePickerControllerQualityType quality) { videoQuality_ = quality; }
    // Held weakly.
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // ---- The user (tests) -------------------------------------------------------------
    // Each answers NO, and does nothing, when the picker is not on screen or does not
    // offer that kind of media.
    // Takes a photo; the metadata is what the camera recorded with it.
    bool userTakesPhoto(const UIImagePtr& image, const ScriptValue& metadata);
    // Records a movie: the camera writes it to a new file in the app's tmp folder (a copy
    // of the file at `moviePath`) and hands over that file's URL.
    bool userRecordsMovie(const std::string& moviePath);
    bool userCancels();

protected:
    UIImagePickerController() = default;

private:
    friend struct CreateAccess;
    bool isOnScreen() const;
    bool offers(const std::string& mediaType) const;
    void finish(const UIImagePickerMediaInfo& info);

    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{UIImagePickerMediaTypeImage};
    UIImagePickerControllerQualityType videoQuality_ = UIImagePickerControllerQualityType::Medium;
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
};
