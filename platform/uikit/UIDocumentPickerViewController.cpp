/*
 * Plays the user's part in a document picker: it checks a pick, turns the paths into file URLs,
 * and dismisses the picker before telling the delegate. Import mode first copies each file into an
 * inbox folder in the temporary directory, while the other modes pass on the original paths.
 * Picking and cancelling both need the main thread and a picker that has finished appearing.
 */
#include "platform/uikit/UIDocumentPickerViewController.h"

#include <filesystem>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSThread.h"

namespace {

// A free name for `name` in `folder`: the name itself, else "stem 2.ext", "stem 3.ext", ...
std::string freeNameInFolder(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    fs::path original(name);
    std::string candidate = name;
    std::error_code ec;
    // The number goes between stem and extension: with "report.pdf" and "report 2.pdf" taken, the
    // answer is "report 3.pdf". Only the last extension counts, so "a.tar.gz" becomes "a.tar
    // 2.gz". An error from the lookup counts as "not there" and ends the search.
    for (int n = 2; fs::exists(fs::path(folder) / candidate, ec); ++n)
        candidate = original.stem().string() + " " + std::to_string(n) + original.extension().string();
    return candidate;
}

}  // namespace

UIDocumentPickerViewController::UIDocumentPickerViewController(std::vector<std::string> documentTypes,
                                                               UIDocumentPickerMode mode)
    : documentTypes_(std::move(documentTypes)), mode_(mode) {}

std::shared_ptr<UIDocumentPickerViewController> UIDocumentPickerViewController::create(
    std::vector<std::string> documentTypes, UIDocumentPickerMode mode) {
    return createShared<UIDocumentPickerViewController>(std::move(documentTypes), mode);
}

// False during both transitions, so a second pick or cancel is refused while the picker is already
// on its way out.
bool UIDocumentPickerViewController::isOnScreen() const {
    return presentingViewController() && !isBeingPresented() && !isBeingDismissed();
}

bool UIDocumentPickerViewController::userPicksDocuments(const std::vector<std::string>& paths) {
    NSAssertMainThread();
    auto files = NSFileManager::defaultManager();
    if (!isOnScreen() || paths.empty() || (paths.size() > 1 && !allowsMultipleSelection_))
        return false;
    // Every path is checked before the first copy, so a missing file refuses the whole pick with
    // nothing written to the inbox.
    for (const auto& path : paths) {
        if (!files->fileExistsAtPath(path))
            return false;
    }
    std::vector<NSURLPtr> urls;
    if (mode_ == UIDocumentPickerMode::Import) {
        std::string inbox =
            NSTemporaryDirectory() + NSBundle::mainBundle()->bundleIdentifier().value_or("app") + "-Inbox";
        if (!files->createDirectoryAtPath(inbox, true))
            return false;
        for (const auto& path : paths) {
            // The free name is sought just before each copy, so two picked files with the same
            // name do not collide: the second sees the first one's copy and gets " 2".
            std::string copy =
                inbox + "/" + freeNameInFolder(inbox, std::filesystem::path(path).filename().string());
            if (!files->copyItemAtPath(path, copy))
                return false;
            urls.push_back(NSURL::fileURLWithPath(copy));
        }
    } else {
        for (const auto& path : paths) urls.push_back(NSURL::fileURLWithPath(path));
    }
    // The block holds the picker until the dismissal ends. The delegate is looked up only then, so
    // one that has gone away meanwhile is skipped.
    auto picker = self<UIDocumentPickerViewController>();
    dismissViewControllerAnimated(true, [picker, urls] {
        if (auto delegate = picker->delegate())
            delegate->documentPicker(picker, urls);
    });
    return true;
}

bool UIDocumentPickerViewController::userCancels() {
    NSAssertMainThread();
    if (!isOnScreen())
        return false;
    auto picker = self<UIDocumentPickerViewController>();
    dismissViewControllerAnimated(true, [picker] {
        if (auto delegate = picker->delegate())
            delegate->documentPickerWasCancelled(picker);
    });
    return true;
}
