/*
 * Builds real stacks of component screens around one script host and puts them in a window, so
 * that tests can check both the platform's views and the events the scripts hear. SetUp makes the
 * script host, the creator and the registry, and the builders hand those same objects to every
 * screen and stack, so it has to run before them. Showing a stack, advancing the clock and waiting
 * all pump the main run loop, where queued work gets done. The event helpers read one growing list
 * of received events, starting at the index that was last marked.
 */
#include "tests/navigation/stack/StackFixture.h"

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/screens/CVXComponentPresenter.h"
#include "navigation/topbar/CVXButtonsPresenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"

void StackFixture::SetUp() {
    script = std::make_unique<ScriptHost>();
    // Listening starts before a test can build a screen, so the first appearance events are
    // received as well.
    for (const char* name : {"CVX.ScreenPopped", "CVX.NavigationButtonPressed", "CVX.ComponentWillAppear",
                             "CVX.ComponentDidAppear", "CVX.ComponentDidDisappear"})
        script->listen(name);
    creator = std::make_shared<CVXReactRootViewCreator>(script->host(), script->emitter());
    registry = std::make_shared<CVXReactComponentRegistry>(creator);
    defaults = CVXNavigationOptions::create();
}

void StackFixture::TearDown() {
    // A test that never calls show() has no window. Otherwise the window lets go of its root
    // first, and the run loop is pumped while the registry, creator and script host still exist,
    // so that work queued by the teardown can still use them.
    if (window) {
        window->setRootViewController(nullptr);
        window->setHidden(true);
        window.reset();
    }
    NSRunLoop::mainRunLoop().runPending();
    registry.reset();
    creator.reset();
    script.reset();
    // The settings are static, so a version set by setSystemVersion() would otherwise carry over
    // into the next test.
    PlatformSettings::reset();
}

std::shared_ptr<CVXComponentViewController> StackFixture::screen(const std::string& id,
                                                                 const ScriptValue& options,
                                                                 const std::string& name) {
    // Each screen gets presenters of its own but shares the registry and the defaults. They are
    // read at the time of the call, so a test that replaces the registry must do so before
    // building its screens.
    auto buttons = std::make_shared<CVXButtonsPresenter>(registry, script->emitter());
    auto presenter = std::make_shared<CVXComponentPresenter>(registry, defaults, buttons);
    return CVXComponentViewController::create(CVXLayoutInfo::create(id, name), creator, script->emitter(),
                                              presenter, CVXNavigationOptions::create(options), defaults);
}

std::shared_ptr<CVXStackController> StackFixture::stack(const std::string& id,
                                                        const std::vector<UIViewControllerPtr>& children,
                                                        const ScriptValue& options) {
    auto presenter = std::make_shared<CVXStackPresenter>(registry, defaults);
    return CVXStackController::create(
        {CVXLayoutInfo::create(id, ""), creator, CVXNavigationOptions::create(options), defaults, presenter,
         script->emitter()},
        children);
}

std::shared_ptr<CVXStackController> StackFixture::show(const std::shared_ptr<CVXStackController>& stack) {
    window = UIWindow::create();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    NSRunLoop::mainRunLoop().runPending();
    return stack;
}

void StackFixture::advance(double seconds) {
    PlatformClock::advance(seconds);
    NSRunLoop::mainRunLoop().runPending();
}

bool StackFixture::waitUntil(const std::function<bool()>& done) {
    return NSRunLoop::mainRunLoop().runUntil(done);
}

void StackFixture::setSystemVersion(int major) {
    PlatformSettings::update([major](PlatformSettings& settings) { settings.systemVersionMajor = major; });
}

void StackFixture::mark() {
    // Draining first brings in what was already sent; without it a late arrival would count as
    // new. With 5 events received, mark_ becomes 5 and the readers start at index 5. Before the
    // first mark it is 0, so they return everything.
    script->drain();
    mark_ = script->received().size();
}

std::vector<ScriptValue> StackFixture::eventsSinceMark(const std::string& name) {
    script->drain();
    std::vector<ScriptValue> events;
    const auto& all = script->received();
    for (size_t i = mark_; i < all.size(); ++i) {
        if (all[i].first == name)
            events.push_back(all[i].second);
    }
    return events;
}

std::vector<std::string> StackFixture::eventNamesSinceMark() {
    script->drain();
    std::vector<std::string> names;
    const auto& all = script->received();
    for (size_t i = mark_; i < all.size(); ++i) names.push_back(all[i].first);
    return names;
}

ScriptValue buttonEvent(const std::string& id, const std::string& button) {
    return {{"componentId", id}, {"buttonId", button}};
}
