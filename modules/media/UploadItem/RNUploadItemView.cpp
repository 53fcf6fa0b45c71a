/*
 * Loads the picture for an image view from its script configuration and shows it on the main
 * queue. The view manager passes on a changed configuration, the view asks RNUploadUtils for the
 * picture, and a load number decides whether an arriving picture is still wanted.
 */
#include "modules/media/UploadItem/RNUploadItemView.h"

#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UIColor.h"

std::shared_ptr<RNUploadItemView> RNUploadItemView::create() {
    auto view = createShared<RNUploadItemView>();
    view->setContentMode(UIViewContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    return view;
}

void RNUploadItemView::setConfiguration(const ScriptValue& configuration) {
    configuration_ = configuration;
    // If load 1 is pending when a second configuration arrives, loads_ becomes 2 and picture 1 is
    // dropped. Several pictures of one load share its number, so a better one replaces a quick
    // one. The counter has no lock and relies on use from the main queue.
    unsigned long load = ++loads_;
    std::weak_ptr<RNUploadItemView> weak = self<RNUploadItemView>();
    RNUploadUtils::getImage(configuration, false, [weak, load](const UIImagePtr& image, const std::string&) {
        // Library pictures arrive on the library's queue, file pictures at once.
        dispatch_async(dispatch_get_main_queue(), [weak, load, image] {
            auto view = weak.lock();
            if (!view || view->loads_ != load)
                return;
            view->setImage(image);
            view->setBackgroundColor(UIColor::whiteColor());
            view->setOpaque(false);
        });
    });
}

void RNUploadItemViewManager::registerModule() {
    RCTRegisterViewManager<RNUploadItemViewManager>("RNUploadItemViewManager", kComponentName);
}

std::shared_ptr<UIView> RNUploadItemViewManager::view() {
    return RNUploadItemView::create();
}

void RNUploadItemViewManager::setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) {
    auto itemView = std::dynamic_pointer_cast<RNUploadItemView>(view);
    auto configuration = props.find("configuration");
    // An equal configuration is skipped, so unrelated prop updates do not reload the picture.
    if (!itemView || configuration == props.end() || *configuration == itemView->configuration())
        return;
    itemView->setConfiguration(*configuration);
}
