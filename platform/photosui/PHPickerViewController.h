#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSItemProvider.h"
#include "platform/uikit/UIViewController.h"

// Which media the picker shows: any of its kinds (photos conform to "public.image",
// videos to "public.movie").
class PHPickerFilter {
public:
    static PHPickerFilter imagesFilter() { return PHPickerFilter({"public.image"}); }
    static PHPickerFilter videosFilter() { return PHPickerFilter({"public.movie"}); }
    static PHPickerFilter anyFilterMatchingSubfilters(const std::vector<PHPickerFilter>& subfilters);

    bool matchesTypeIdentifier(const std::string& typeIdentifier) const;
    const std::vector<std::string>& typeIdentifiers() const { return types_; }

private:
    explicit PHPickerFilter(std::vector<std::string> types) : types_(std::move(types)) {}
    std::vector<std::string> types_;
};

enum class PHPickerConfigurationAssetRepresentationMode { Automatic = 0, Current = 1, Compatible = 2 };

// A configuration made without a library: results carry no asset identifier.
struct PHPickerConfiguration {
    long selectionLimit = 1;               // 0: as many as the user likes
    std::optional<PHPickerFilter> filter;  // none: every photo and video
    PHPickerConfigurationAssetRepresentationMode preferredAssetRepresentationMode =
        PHPickerConfigurationAssetRepresentationMode::Automatic;
};

// One picked item: a provider of its data ("UIImage" objects for photos, files of the
// item's own type for every item) and, for pickers tied to a library, its identifier.
struct PHPickerResult {
    NSItemProviderPtr itemProvider;
    std::optional<std::string> assetIdentifier;
};

class PHPickerViewController;

class PHPickerViewControllerDelegate {
public:
    virtual ~PHPickerViewControllerDelegate() = default;
    // The user is done: the picked items in the order picked, none when the user closed
    // the picker. The delegate dismisses the picker.
    virtual void pickerDidFinishPicking(const std::shared_ptr<PHPickerViewController>& picker,
                                        const std::vector<PHPickerResult>& results) = 0;
};

// The system's photo and video picker. The device's user is played by the tests: they
// pick real files (photos, videos, anything else the picker would let through) or close
// the picker.
class PHPickerViewController : public UIViewController {
public:
    static std::shared_ptr<PHPickerViewController> create(const PHPickerConfiguration& configuration);

    const PHPickerConfiguration& configuration() const { return configuration_; }
    // Held weakly, as the platform holds delegates.
    std::shared_ptr<PHPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PHPickerViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Whether the picker lists the file (its type passes the filter).
    bool offers(const std::string& path) const;
    // The user picks the files in this order and confirms. Refused (false, the picker
    // stays as it is) when a file is not listed, more are picked than the limit allows,
    // none is picked or the picker is not on screen.
    bool pick(const std::vector<std::string>& paths);
    // The user closes the picker without picking.
    void cancel();

private:
    friend struct CreateAccess;
    explicit PHPickerViewController(PHPickerConfiguration configuration)
        : configuration_(std::move(configuration)) {}
    void finish(std::vector<PHPickerResult> results);

    PHPickerConfiguration configuration_;
    std::weak_ptr<PHPickerViewControllerDelegate> delegate_;
};

using PHPickerViewControllerPtr = std::shared_ptr<PHPickerViewController>;
