#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIViewController.h"

enum class UIDocumentPickerMode : int { Import = 0, Open = 1, ExportToService = 2, MoveToService = 3 };

class UIDocumentPickerViewController;

class UIDocumentPickerDelegate {
public:
    virtual ~UIDocumentPickerDelegate() = default;
    virtual void documentPicker(const std::shared_ptr<UIDocumentPickerViewController>& picker,
                                const std::vector<NSURLPtr>& urls) = 0;
    virtual void documentPickerWasCancelled(
        const std::shared_ptr<UIDocumentPickerViewController>& picker) = 0;
};

// The system's document browser. Headless: the person using the device is the test,
// which picks files (paths anywhere on the machine) or cancels once the picker is on
// screen. The picker dismisses itself (animated) and then tells its delegate. In import
// mode the delegate gets copies in the app's tmp folder ("<bundle id>-Inbox/", a name
// taken there gets " 2", " 3", ... before its extension); in open mode the files
// themselves, which lie outside the app's container and need security-scoped access.
//
// Main thread only.
class UIDocumentPickerViewController : public UIViewController {
public:
    // The types are uniform type identifiers; the picker offers files of those types.
    static std::shared_ptr<UIDocumentPickerViewController> create(std::vector<std::string> documentTypes,
                                                                  UIDocumentPickerMode mode);

    const std::vector<std::string>& documentTypes() const { return documentTypes_; }
    UIDocumentPickerMode documentPickerMode() const { return mode_; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    // Held weakly.
    std::shared_ptr<UIDocumentPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIDocumentPickerDelegate>& delegate) { delegate_ = delegate; }

    // ---- The user (tests) -------------------------------------------------------------
    // NO, and nothing happens, when the picker is not on screen, when no file or more
    // than one without multiple selection is picked, or when a file is missing or cannot
    // be imported.
    bool userPicksDocuments(const std::vector<std::string>& paths);
    bool userCancels();

protected:
    UIDocumentPickerViewController(std::vector<std::string> documentTypes, UIDocumentPickerMode mode);

private:
    friend struct CreateAccess;
    bool isOnScreen() const;

    std::vector<std::string> documentTypes_;
    UIDocumentPickerMode mode_;
    bool allowsMultipleSelection_ = false;
    std::weak_ptr<UIDocumentPickerDelegate> delegate_;
};
