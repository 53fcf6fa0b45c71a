/*
 * Backs the editor kit with process-wide state under one mutex: a log of calls and a toolbar hook,
 * both cleared by a registered reset. Creating a photo or configuration and setting the hook add
 * to the log; making or applying a toolbar item does not. The mutex is not recursive, so nothing
 * here logs a call or runs the hook while holding it.
 */
#include <mutex>

#include "platform/editorkit/EDKCallLog.h"
#include "platform/editorkit/EDKConfiguration.h"
#include "platform/editorkit/EDKPhoto.h"
#include "platform/editorkit/EDKToolbarItem.h"
#include "platform/foundation/PlatformStandIns.h"
#include "platform/uikit/UIColor.h"

namespace {

std::mutex editorKitMutex;
std::vector<std::string> editorKitCalls;
EDKToolbarItemHook editorKitToolbarHook;

// The comma expression yields true; the variable is there so that the reset is registered during
// static initialisation.
const bool editorKitResets = (PlatformStandIns::registerReset([] {
                                  std::lock_guard lock(editorKitMutex);
                                  editorKitCalls.clear();
                                  editorKitToolbarHook = nullptr;
                              }),
                              true);

std::shared_ptr<UIButton> editorKitToolbarButton(const std::string& symbol) {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setImage(UIImage::systemImageNamed(symbol), UIControlStateNormal);
    button->setTintColor(UIColor::systemBlueColor());
    return button;
}

}  // namespace

std::vector<std::string> EDKCallLog() {
    std::lock_guard lock(editorKitMutex);
    return editorKitCalls;
}

void EDKRecordCall(const std::string& call) {
    std::lock_guard lock(editorKitMutex);
    editorKitCalls.push_back(call);
}

std::shared_ptr<EDKPhoto> EDKPhoto::create(std::shared_ptr<UIImage> image) {
    EDKRecordCall("Photo");
    return createShared<EDKPhoto>(std::move(image));
}

std::shared_ptr<EDKConfiguration> EDKConfiguration::create(
    const std::function<void(EDKConfigurationBuilder& builder)>& build) {
    EDKRecordCall("Configuration");
    EDKConfigurationBuilder values;
    if (build)
        build(values);
    return createShared<EDKConfiguration>(values);
}

std::shared_ptr<EDKToolbarItem> EDKToolbarItem::create() {
    auto item = createShared<EDKToolbarItem>();
    item->leadingButton_ = editorKitToolbarButton("xmark");
    item->trailingButton_ = editorKitToolbarButton("checkmark");
    return item;
}

void EDKSetToolbarItemHook(EDKToolbarItemHook hook) {
    EDKRecordCall("setToolbarItemHook");
    // Taken only after EDKRecordCall has returned, since that locks the same mutex and would
    // deadlock here.
    std::lock_guard lock(editorKitMutex);
    editorKitToolbarHook = std::move(hook);
}

EDKToolbarItemPtr EDKApplyToolbarItemHook(const EDKToolbarItemPtr& item) {
    EDKToolbarItemHook hook;
    {
        std::lock_guard lock(editorKitMutex);
        // Copied out so the hook runs unlocked: it may itself create a photo or set another hook,
        // and both take this mutex.
        hook = editorKitToolbarHook;
    }
    return hook ? hook(item) : item;
}
