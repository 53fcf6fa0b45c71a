/*
 * Keeps the state of the one running application and turns changes to it into delegate calls and
 * notifications. Launches pass through finishLaunching; later moves go through
 * setApplicationState, which also sets the background deadline. That deadline, the task table and
 * a single timer work together: updateBackgroundExpiry looks at them again after each change and
 * arms or drops the timer. Windows report being shown, hidden or made key, and the key window in
 * turn decides whose controllers answer for the status bar. URL opening, orientations, interface
 * style and push registration are answered from tables and fields held here.
 */
#include "platform/uikit/UIApplication.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/InstalledApplications.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UIWindowScene.h"

namespace {

// The static is made on first use and handed out by reference, so sharedApplication() fills the
// same slot that resetSharedApplication() empties.
std::shared_ptr<UIApplication>& sharedSlot() {
    static std::shared_ptr<UIApplication> application;
    return application;
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return NSStringExtensionMethods::lowercaseString(std::move(scheme));
}

// Zero means the property list gives no answer, and the caller then falls back to the device
// default. Names other than the four below add nothing to the mask.
UIInterfaceOrientationMask orientationMaskFromInfoPlist() {
    auto bundle = NSBundle::mainBundle();
    bool pad = PlatformSettings::current().idiom == UIUserInterfaceIdiom::Pad;
    std::optional<PlistValue> value;
    if (pad)
        value = bundle->objectForInfoDictionaryKey("UISupportedInterfaceOrientations~ipad");
    // The general key is read only when the iPad key is absent; an iPad entry that is present but
    // not an array still ends in zero.
    if (!value)
        value = bundle->objectForInfoDictionaryKey("UISupportedInterfaceOrientations");
    if (!value || !value->array())
        return 0;
    UIInterfaceOrientationMask mask = 0;
    for (auto& entry : *value->array()) {
        auto name = entry.string();
        if (!name)
            continue;
        if (*name == "UIInterfaceOrientationPortrait")
            mask |= UIInterfaceOrientationMaskPortrait;
        if (*name == "UIInterfaceOrientationPortraitUpsideDown")
            mask |= UIInterfaceOrientationMaskPortraitUpsideDown;
        if (*name == "UIInterfaceOrientationLandscapeLeft")
            mask |= UIInterfaceOrientationMaskLandscapeLeft;
        if (*name == "UIInterfaceOrientationLandscapeRight")
            mask |= UIInterfaceOrientationMaskLandscapeRight;
    }
    return mask;
}

// The controller whose answers the status bar follows: the shown controller of the key
// window, down the chain of children that containers name for it.
UIViewControllerPtr statusBarController(const std::shared_ptr<UIWindow>& window, bool forHidden) {
    if (!window)
        return nullptr;
    // Each controller may hand the question to a child; the first one that names none gives the
    // answer. Hidden state and style are walked separately, so they can end at different
    // controllers.
    auto vc = window->topPresentedViewController();
    while (vc) {
        auto child = forHidden ? vc->childViewControllerForStatusBarHidden()
                               : vc->childViewControllerForStatusBarStyle();
        if (!child)
            break;
        vc = child;
    }
    return vc;
}

}  // namespace

// After a reset the next call makes a fresh application with default state; shared pointers taken
// earlier still refer to the old one.
std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<UIApplication>();
    return slot;
}

void UIApplication::resetSharedApplication() {
    sharedSlot().reset();
}

// The application turns active only after finishLaunching returns, so did-become-active follows
// the did-finish-launching notification. From the initial inactive state no will-enter-foreground
// is sent.
bool UIApplication::launchWithOptions(const UIApplicationLaunchOptions& options) {
    NSAssertMainThread();
    bool answer = finishLaunching(options);
    setApplicationState(UIApplicationState::Active);
    return answer;
}

// The state is assigned directly instead of through setApplicationState, so the launch sends no
// did-enter-background call or notification.
bool UIApplication::launchIntoBackgroundWithOptions(const UIApplicationLaunchOptions& options) {
    NSAssertMainThread();
    // The delegate sees the background state while it launches.
    state_ = UIApplicationState::Background;
    return finishLaunching(options);
}

// Only the did-finish answer is returned; the will-finish answer is dropped. Without a delegate
// the answer is true and the notification is still posted.
bool UIApplication::finishLaunching(const UIApplicationLaunchOptions& options) {
    auto self = this->self<UIApplication>();
    // The fonts load while the delegate starts the app (its scripts, on their own
    // thread): the first screen's text need not wait for all of it.
    TextLayout::prepare();
    bool answer = true;
    if (delegate_) {
        delegate_->applicationWillFinishLaunchingWithOptions(self, options);
        answer = delegate_->applicationDidFinishLaunchingWithOptions(self, options);
    }
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidFinishLaunchingNotification,
                                                               self);
    return answer;
}

// ---- Windows ---------------------------------------------------------------------------

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    std::vector<std::shared_ptr<UIWindow>> list;
    // The list holds weak pointers, so a window destroyed without reporting itself hidden is
    // skipped here.
    for (auto& weak : windows_) {
        if (auto window = weak.lock())
            list.push_back(window);
    }
    // Windows shown as A (level 0), B (level 1), C (level 0) come out as A, C, B: the last one is
    // frontmost.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return list;
}

std::shared_ptr<UIWindowScene> UIApplication::mainWindowScene() {
    if (!mainWindowScene_)
        mainWindowScene_ = UIWindowScene::create();
    return mainWindowScene_;
}

std::vector<std::shared_ptr<UIScene>> UIApplication::connectedScenes() {
    std::vector<std::shared_ptr<UIScene>> scenes{mainWindowScene()};
    scenes.insert(scenes.end(), otherScenes_.begin(), otherScenes_.end());
    return scenes;
}

// Null, the main scene and scenes already in the list are ignored, so connecting twice does not
// list a scene twice.
void UIApplication::connectScene(const std::shared_ptr<UIScene>& scene) {
    if (scene && scene != mainWindowScene_ &&
        std::find(otherScenes_.begin(), otherScenes_.end(), scene) == otherScenes_.end())
        otherScenes_.push_back(scene);
}

// Only the added scenes are searched; the main window scene stays connected even when passed here.
void UIApplication::disconnectScene(const std::shared_ptr<UIScene>& scene) {
    std::erase(otherScenes_, scene);
}

void UIApplication::windowDidBecomeVisible(const std::shared_ptr<UIWindow>& window) {
    // Dropping any earlier entry first keeps a window from being listed twice and moves one shown
    // again to the front of its level. The isHidden() test in that method lets a key window that
    // is showing keep its role.
    windowDidBecomeHidden(window);
    windows_.push_back(window);
    if (!keyWindow_.lock())
        keyWindow_ = window;
}

void UIApplication::windowDidBecomeHidden(const std::shared_ptr<UIWindow>& window) {
    // The sweep also clears entries whose window no longer exists.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](const std::weak_ptr<UIWindow>& w) {
                                      auto locked = w.lock();
                                      return !locked || locked == window;
                                  }),
                   windows_.end());
    if (keyWindow_.lock() == window && window->isHidden()) {
        // The key role passes to the frontmost window still shown.
        auto remaining = windows();
        // Emptied first, so windowDidBecomeKey sees no old key window and passes the role straight
        // on. When no window remains, the key window stays null.
        keyWindow_.reset();
        if (!remaining.empty())
            windowDidBecomeKey(remaining.back());
    }
}

UIKeyboardSystem& UIApplication::keyboardSystem() {
    if (!keyboardSystem_)
        keyboardSystem_ = std::make_shared<UIKeyboardSystem>();
    return *keyboardSystem_;
}

// The action runs synchronously, before this returns, and must not be empty, since calling an
// empty std::function throws.
bool UIApplication::sendAction(const Action& action, const std::shared_ptr<UIView>& target) {
    auto receiver = target ? target : keyboardSystem().firstResponder();
    if (!receiver)
        return false;
    action(receiver);
    return true;
}

// The new key window is stored before either window is told, so keyWindow() already answers with
// it inside both callbacks. The old window resigns before the new one takes over, and repeating
// the current key window does nothing.
void UIApplication::windowDidBecomeKey(const std::shared_ptr<UIWindow>& window) {
    auto old = keyWindow_.lock();
    if (old == window)
        return;
    keyWindow_ = window;
    if (old)
        old->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
}

// ---- Status bar ------------------------------------------------------------------------

bool UIApplication::isStatusBarHidden() const {
    // With no key window there is no controller to ask, and the bar counts as shown.
    auto vc = statusBarController(keyWindow(), true);
    return vc && vc->prefersStatusBarHidden();
}

UIStatusBarStyle UIApplication::statusBarStyle() const {
    auto vc = statusBarController(keyWindow(), false);
    return vc ? vc->preferredStatusBarStyle() : UIStatusBarStyle::Default;
}

CGRect UIApplication::statusBarFrame() const {
    if (isStatusBarHidden())
        return CGRectZero;
    auto settings = PlatformSettings::current();
    return CGRectMake(0, 0, settings.screenWidth, settings.safeAreaTop);
}

// ---- State -----------------------------------------------------------------------------

void UIApplication::setApplicationState(UIApplicationState state) {
    // state_ is assigned before each callback, so a delegate reading applicationState() sees the
    // step being announced. Moves between active and background pass through inactive on the way.
    NSAssertMainThread();
    if (state == state_)
        return;
    auto self = this->self<UIApplication>();
    auto& center = NSNotificationCenter::defaultCenter();
    // In each of these helpers the delegate hears the event before the notification's observers
    // do.
    auto resign = [&] {
        if (delegate_)
            delegate_->applicationWillResignActive(self);
        center.postNotificationName(UIApplicationWillResignActiveNotification, self);
    };
    auto enterForeground = [&] {
        if (delegate_)
            delegate_->applicationWillEnterForeground(self);
        center.postNotificationName(UIApplicationWillEnterForegroundNotification, self);
    };
    auto becomeActive = [&] {
        if (delegate_)
            delegate_->applicationDidBecomeActive(self);
        center.postNotificationName(UIApplicationDidBecomeActiveNotification, self);
    };
    auto enterBackground = [&] {
        if (delegate_)
            delegate_->applicationDidEnterBackground(self);
        center.postNotificationName(UIApplicationDidEnterBackgroundNotification, self);
    };
    // Kept because state_ is overwritten below before the old value is tested.
    auto previous = state_;
    switch (state) {
        case UIApplicationState::Active:
            // Coming from the background, will-enter-foreground runs while inactive and
            // did-become-active while active; from inactive only the second is sent.
            if (previous == UIApplicationState::Background) {
                state_ = UIApplicationState::Inactive;
                enterForeground();
            }
            state_ = UIApplicationState::Active;
            becomeActive();
            break;
        case UIApplicationState::Inactive:
            state_ = UIApplicationState::Inactive;
            if (previous == UIApplicationState::Active)
                resign();
            if (previous == UIApplicationState::Background)
                enterForeground();
            break;
        case UIApplicationState::Background:
            // An application that is already inactive has resigned before, so it goes to the
            // background without a second will-resign-active.
            if (previous == UIApplicationState::Active) {
                state_ = UIApplicationState::Inactive;
                resign();
            }
            state_ = UIApplicationState::Background;
            // Set before the callbacks, so a task begun in did-enter-background is measured
            // against the new deadline: entering at clock time 100 gives 130. With an older,
            // passed deadline it would be refused.
            backgroundDeadline_ = PlatformClock::now() + kBackgroundTaskTime;
            enterBackground();
            break;
    }
    // Runs after the callbacks for every move: it arms the timer for tasks begun earlier in the
    // foreground and drops it when the background is left.
    updateBackgroundExpiry();
}

// ---- URLs ------------------------------------------------------------------------------

void UIApplication::registerHandledURLScheme(const std::string& scheme,
                                             std::function<bool(const std::string& url)> handler) {
    // The added colon lets schemeOf check and lowercase a bare scheme: "Tel" is stored as "tel",
    // while "my app" yields an empty key and is ignored. Registering a scheme again replaces its
    // handler.
    std::string key = schemeOf(scheme + ":");
    if (key.empty())
        return;
    schemes_[key] = std::move(handler);
}

void UIApplication::unregisterHandledURLScheme(const std::string& scheme) {
    // An invalid scheme becomes the empty key, which is never stored, so nothing is erased.
    schemes_.erase(schemeOf(scheme + ":"));
}

bool UIApplication::canOpenURL(const std::string& url) const {
    auto scheme = schemeOf(url);
    return !scheme.empty() && (schemes_.count(scheme) > 0 || InstalledApplications::handlesScheme(scheme));
}

void UIApplication::openURL(const std::string& url, const UIApplicationOpenURLOptions& options,
                            std::function<void(bool success)> completion) {
    // Recorded before the lookup, so URLs that nobody handles are listed too.
    openedURLs_.push_back(url);
    bool success = false;
    auto it = schemes_.find(schemeOf(url));
    // A scheme registered without a handler counts as opened, as the built-in "app-settings" entry
    // does; otherwise the handler's own answer decides. The handler runs before this method
    // returns, unlike the completion.
    if (it != schemes_.end())
        success = it->second ? it->second(url) : true;
    if (completion) {
        dispatch_async(dispatch_get_main_queue(),
                       [completion = std::move(completion), success] { completion(success); });
    }
}

// ---- Background tasks ------------------------------------------------------------------

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTaskWithName(
    const std::string& name, std::function<void()> expirationHandler) {
    // Refusal applies only in the background; in the foreground a task is accepted whatever the
    // last deadline was.
    if (state_ == UIApplicationState::Background && backgroundTimeRemaining() <= 0)
        return UIBackgroundTaskInvalid;
    // Numbering starts at 1, which keeps real tasks apart from UIBackgroundTaskInvalid, which is
    // 0.
    auto identifier = nextTask_++;
    backgroundTasks_[identifier] = {name, std::move(expirationHandler)};
    updateBackgroundExpiry();
    return identifier;
}

// An unknown or already ended identifier erases nothing. When the last task ends, the update below
// cancels the timer.
void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier) {
    backgroundTasks_.erase(identifier);
    updateBackgroundExpiry();
}

void UIApplication::updateBackgroundExpiry() {
    // Once the time has run out the tasks have heard it; they are not told twice.
    bool due = state_ == UIApplicationState::Background && !backgroundTasks_.empty() &&
               backgroundDeadline_ > PlatformClock::now();
    if (!due) {
        if (backgroundExpiry_)
            backgroundExpiry_->invalidate();
        backgroundExpiry_.reset();
        return;
    }
    // More tasks do not move the deadline, so a timer already running serves them as well.
    if (backgroundExpiry_ && backgroundExpiry_->isValid())
        return;
    // The timer belongs to the application; a strong pointer in its block would make the two keep
    // each other alive.
    std::weak_ptr<UIApplication> weak = weakSelf<UIApplication>();
    backgroundExpiry_ = NSTimer::scheduledTimerWithTimeInterval(
        std::max(0.0, backgroundDeadline_ - PlatformClock::now()), false, [weak](NSTimer&) {
            if (auto app = weak.lock())
                app->expireBackgroundTasks();
        });
}

// The tasks stay in the table: one whose handler does not call endBackgroundTask still counts as
// running afterwards.
void UIApplication::expireBackgroundTasks() {
    // Handlers usually end their task; run them from a copy.
    std::vector<std::function<void()>> handlers;
    // Ending a task erases its entry, which would break this loop if handlers ran inside it. Tasks
    // without a handler are passed over.
    for (auto& [id, task] : backgroundTasks_) {
        if (task.second)
            handlers.push_back(task.second);
    }
    for (auto& handler : handlers) handler();
}

double UIApplication::backgroundTimeRemaining() const {
    if (state_ != UIApplicationState::Background)
        return 1.0e9;
    // With a deadline of 130 this gives 18 at clock time 112, and zero, not a negative number, at
    // 140.
    return std::max(0.0, backgroundDeadline_ - PlatformClock::now());
}

// Three sources are asked in turn: the delegate, the property list, then the device default. A
// zero mask from either of the first two passes the question on.
UIInterfaceOrientationMask UIApplication::supportedInterfaceOrientationsForWindow(
    const std::shared_ptr<UIWindow>& window) {
    if (delegate_) {
        if (auto mask = delegate_->applicationSupportedInterfaceOrientationsForWindow(self<UIApplication>(),
                                                                                      window)) {
            return mask;
        }
    }
    if (auto mask = orientationMaskFromInfoPlist())
        return mask;
    return PlatformSettings::current().idiom == UIUserInterfaceIdiom::Pad
               ? UIInterfaceOrientationMaskAll
               : UIInterfaceOrientationMaskAllButUpsideDown;
}

// ---- Interface style -------------------------------------------------------------------

UIUserInterfaceStyle UIApplication::effectiveUserInterfaceStyle() const {
    return overrideUserInterfaceStyle_ != UIUserInterfaceStyle::Unspecified ? overrideUserInterfaceStyle_
                                                                            : systemStyle_;
}

void UIApplication::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
    NSAssertMainThread();
    overrideUserInterfaceStyle_ = style;
    traitsDidChange();
}

void UIApplication::setSystemUserInterfaceStyle(UIUserInterfaceStyle style) {
    NSAssertMainThread();
    // Unspecified is stored as light, so effectiveUserInterfaceStyle() has a definite style to
    // fall back on when no override is set.
    systemStyle_ = style == UIUserInterfaceStyle::Unspecified ? UIUserInterfaceStyle::Light : style;
    traitsDidChange();
}

// Both style setters end here without comparing old and new, so setting the same style again also
// replaces the current traits.
void UIApplication::traitsDidChange() {
    // Views without an override of their own resolve against the current traits.
    UITraitCollection::setCurrentTraitCollection(
        UITraitCollection(effectiveUserInterfaceStyle(), UIScreen::mainScreen()->scale()));
}

void UIApplication::registerForRemoteNotifications() {
    NSAssertMainThread();
    std::weak_ptr<UIApplication> weakSelf = self<UIApplication>();
    // The outcome is read when the block runs, so a token or error set between the call and that
    // turn still counts. The weak pointer lets the application go away in the meantime.
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        auto app = weakSelf.lock();
        if (!app)
            return;
        auto error = app->remoteRegistrationError_;
        // Updated before the delegate is told, and also when there is no delegate.
        app->registeredForRemoteNotifications_ = !error;
        auto target = app->delegate();
        if (!target)
            return;
        if (error)
            target->applicationDidFailToRegisterForRemoteNotificationsWithError(app, error);
        else
            target->applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, app->remoteToken_);
    });
}

// Only the flag is cleared; the token stays, ready for a later registration.
void UIApplication::unregisterForRemoteNotifications() {
    NSAssertMainThread();
    registeredForRemoteNotifications_ = false;
}

void UIApplication::deliverRemoteNotification(const ScriptValue& userInfo) {
    NSAssertMainThread();
    auto target = delegate();
    // Without a delegate nobody could call the completion, so none is entered in the ledger.
    if (!target)
        return;
    // The block shares ownership of the result list and its mutex instead of holding the
    // application, so it can still record an answer after the application is gone. The lock covers
    // completions called from other threads.
    auto completion = ledger_.record<UIBackgroundFetchResult>(
        "background fetch",
        [results = fetchResults_, mutex = fetchResultsMutex_](UIBackgroundFetchResult result) {
            std::lock_guard lock(*mutex);
            results->push_back(result);
        });
    target->applicationDidReceiveRemoteNotification(self<UIApplication>(), userInfo, std::move(completion));
}

// Returns a copy made under the lock, so answers arriving later do not change what the caller
// holds.
std::vector<UIBackgroundFetchResult> UIApplication::backgroundFetchResults() const {
    std::lock_guard lock(*fetchResultsMutex_);
    return *fetchResults_;
}
