/*
 * Answers for a scene's state and windows by asking the shared application on each call; the scene
 * itself stores only an optional explicit state. Membership comes from each window's
 * windowScene(), so windows given no scene count as the main scene's.
 */
#include "platform/uikit/UIWindowScene.h"

#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<UIWindowScene> UIWindowScene::create() {
    return createShared<UIWindowScene>();
}

UISceneActivationState UIWindowScene::activationState() const {
    // An explicit state wins over the application's.
    if (state_)
        return *state_;
    switch (UIApplication::sharedApplication()->applicationState()) {
        case UIApplicationState::Active:
            return UISceneActivationState::ForegroundActive;
        case UIApplicationState::Inactive:
            return UISceneActivationState::ForegroundInactive;
        case UIApplicationState::Background:
            return UISceneActivationState::Background;
    }
    // Reached only if the application's state is none of the cases above.
    return UISceneActivationState::Unattached;
}

std::vector<std::shared_ptr<UIWindow>> UIWindowScene::windows() const {
    std::vector<std::shared_ptr<UIWindow>> mine;
    for (auto& window : UIApplication::sharedApplication()->windows()) {
        if (window->windowScene().get() == this)
            mine.push_back(window);
    }
    return mine;
}

std::shared_ptr<UIWindow> UIWindowScene::keyWindow() const {
    auto key = UIApplication::sharedApplication()->keyWindow();
    // Null both when there is no key window and when it belongs to another scene.
    return key && key->windowScene().get() == this ? key : nullptr;
}
