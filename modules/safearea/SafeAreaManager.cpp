/*
 * Reports the key window's safe area insets to scripts, on request and as an event when they
 * change. A hook on UIWindow posts a notification, which a manager observes; it rereads the
 * insets, compares them with its cached copy and sends the event if they differ and someone
 * listens. The setup, and the script methods through methodQueue, run on the main thread.
 */
#include "modules/safearea/SafeAreaManager.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSThread.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIWindow.h"

namespace {

UIEdgeInsets keyWindowSafeAreaInsets() {
    auto window = RCTKeyWindow();
    return window ? window->safeAreaInsets() : UIEdgeInsetsZero;
}

// The hook serves the whole process, so further managers reuse it; a second one would post each
// change twice. The plain static flag relies on being reached from the main thread, as setUp does.
void hookWindowSafeAreaChangesOnce() {
    static bool hooked = false;
    if (hooked)
        return;
    hooked = true;
    UIWindow::addSafeAreaInsetsDidChangeHook([](UIWindow&) {
        NSNotificationCenter::defaultCenter().postNotificationName(
            SafeAreaManager::kWindowSafeAreaInsetsDidChangeNotification);
    });
}

}  // namespace

ScriptValue SafeAreaInsetsValue(UIEdgeInsets insets) {
    return {{"top", insets.top}, {"left", insets.left}, {"bottom", insets.bottom}, {"right", insets.right}};
}

void SafeAreaManager::registerModule() {
    RCTRegisterModule<SafeAreaManager>(kName);
}

SafeAreaManager::~SafeAreaManager() {
    // The observer was registered under this raw pointer, so it must go before the object does.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<std::string> SafeAreaManager::supportedEvents() {
    return {kInsetsDidChangeEvent};
}

dispatch_queue_t SafeAreaManager::methodQueue() {
    return dispatch_get_main_queue();
}

void SafeAreaManager::exportMethods(RCTMethodExporter& exporter) {
    // Keeps the methods exported by the event emitter base alongside this module's own.
    RCTEventEmitter::exportMethods(exporter);
    exporter.method("getSafeAreaInsets", &SafeAreaManager::getSafeAreaInsets);
}

void SafeAreaManager::initialize() {
    // The windows are the main thread's: set up there, before any script call arrives.
    std::weak_ptr<SafeAreaManager> weak = self<SafeAreaManager>();
    // The weak pointer keeps neither the queued setup nor the observer from letting the module be
    // destroyed; both do nothing once it is gone.
    auto setUp = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Filled before observing, so the first notification is compared with real insets.
        self->cachedSafeAreaInsets_ = keyWindowSafeAreaInsets();
        NSNotificationCenter::defaultCenter().addObserver(
            self.get(), kWindowSafeAreaInsetsDidChangeNotification, nullptr, [weak](const NSNotification&) {
                if (auto self = weak.lock())
                    self->safeAreaInsetsDidChange();
            });
        hookWindowSafeAreaChangesOnce();
    };
    if (NSThread::isMainThread())
        setUp();
    else
        dispatch_async(dispatch_get_main_queue(), setUp);
}

void SafeAreaManager::safeAreaInsetsDidChange() {
    UIEdgeInsets insets = keyWindowSafeAreaInsets();
    if (insets == cachedSafeAreaInsets_)
        return;
    // Updated even with nobody listening, so a later listener is told of new changes, not old
    // ones.
    cachedSafeAreaInsets_ = insets;
    if (listenerCount() > 0)
        sendEventWithName(kInsetsDidChangeEvent, SafeAreaInsetsValue(insets));
}

void SafeAreaManager::getSafeAreaInsets(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    // Reads the window afresh instead of the cache; without a key window it resolves with zeros.
    resolve(SafeAreaInsetsValue(keyWindowSafeAreaInsets()));
}
