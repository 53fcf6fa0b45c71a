/*
 * Connects the scripts to their signature pads: creates a pad per node, hands it its props, and
 * carries two commands in and two events out. A command arrives with a view tag, which padForTag
 * turns into a pad before the pad does the work. Each pad is created with this manager, and the
 * publish methods take the pad as the event's source.
 */
#include "modules/signature/RSSignatureViewManager.h"

#include "modules/signature/RSSignatureView.h"
#include "platform/runtime/RCTLog.h"

void RSSignatureViewManager::registerModule() {
    RCTRegisterViewManager<RSSignatureViewManager>(kName);
}

std::shared_ptr<UIView> RSSignatureViewManager::view() {
    return RSSignatureView::create(self<RSSignatureViewManager>());
}

// The cast is unchecked, so the view must be one that view() made.
void RSSignatureViewManager::setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) {
    std::static_pointer_cast<RSSignatureView>(view)->setProps(props);
}

void RSSignatureViewManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("saveImage", &RSSignatureViewManager::saveImage);
    exporter.method("resetImage", &RSSignatureViewManager::resetImage);
}

std::shared_ptr<RSSignatureView> RSSignatureViewManager::padForTag(long tag, const char* command) const {
    // The dynamic cast answers null both for a tag with no view and for a view of another class,
    // so one check covers both cases and a command cannot reach a view that is not a pad.
    auto pad = std::dynamic_pointer_cast<RSSignatureView>(viewForTag(tag));
    if (!pad)
        RCTLogWarn("RSSignatureViewManager.%s: no signature pad has the tag %ld", command, tag);
    return pad;
}

void RSSignatureViewManager::saveImage(long tag) {
    if (auto pad = padForTag(tag, "saveImage"))
        pad->saveImage();
}

void RSSignatureViewManager::resetImage(long tag) {
    if (auto pad = padForTag(tag, "resetImage"))
        pad->erase();
}

void RSSignatureViewManager::publishSaveImageEvent(const std::shared_ptr<RSSignatureView>& view,
                                                   const std::string& path, const std::string& encoded) {
    dispatchEvent(view, "onSaveEvent", {{"pathName", path}, {"encoded", encoded}});
}

void RSSignatureViewManager::publishDraggedEvent(const std::shared_ptr<RSSignatureView>& view) {
    dispatchEvent(view, "onDragEvent", {{"dragged", true}});
}
