#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/media/RNPromiseCallbacks.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UIDocumentInteractionController.h"
#include "platform/uikit/UIDocumentPickerViewController.h"

// The document picker of "selectFiles": imports the files the user picks and answers an
// entry for each ({uri, size, name, duration}). A preview of a document opened from here
// shows above the picker itself.
class RNSelectFilesViewController : public UIDocumentPickerViewController,
                                    public UIDocumentPickerDelegate,
                                    public UIDocumentInteractionControllerDelegate {
public:
    // Gets the entries in the order of the picked files.
    using Resolver = std::function<void(const ScriptValue& entries)>;

    // An import-mode picker for the type identifiers that is its own delegate.
    static std::shared_ptr<RNSelectFilesViewController> initWithDocumentUTIs(std::vector<std::string> types);

    // Makes the picker and presents it on the top controller, on the main queue (the
    // caller waits). Options: "mediaTypeFilters" (texts, see documentTypesForFilters) and
    // "allowMultipleSelection". With no controller to present on, rejects
    // "SelectFilesNotSuccess" and answers nil.
    static std::shared_ptr<RNSelectFilesViewController> launchFileSelection(const ScriptValue& options,
                                                                            Resolver resolve,
                                                                            RCTPromiseRejectBlock reject);

    // The type identifiers offered for the filters: "DOCUMENTS", "IMAGES", "VIDEOS",
    // "MUSIC" or "AUDIO", in any case, each group once in that order; every type when none
    // of them is named.
    static std::vector<std::string> documentTypesForFilters(const ScriptValue& filters);

    void documentPicker(const std::shared_ptr<UIDocumentPickerViewController>& picker,
                        const std::vector<NSURLPtr>& urls) override;
    void documentPickerWasCancelled(const std::shared_ptr<UIDocumentPickerViewController>& picker) override;
    UIViewControllerPtr documentInteractionControllerViewControllerForPreview(
        const UIDocumentInteractionControllerPtr& controller) override;

private:
    friend struct CreateAccess;
    explicit RNSelectFilesViewController(std::vector<std::string> types);
    // One picked file's entry; nil when its coordinated read did not happen.
    static std::optional<ScriptValue> entryForURL(const NSURLPtr& url);

    RNPromiseCallbacks<Resolver> callbacks_;
};

inline const char* const RNSelectFilesNotSuccessCode = "SelectFilesNotSuccess";
inline const char* const RNSelectFilesNotSuccessMessage = "selectFiles was not successful";
