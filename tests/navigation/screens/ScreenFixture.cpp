/*
 * Supplies the screen tests with a running script host and the objects a screen needs. SetUp
 * starts the bundle, waits for its listeners and then builds the emitter, the view creator and the
 * registry, which makeScreen shares among all screens of a test. Native events pass through the
 * emitter to the bundle, which appends them to an array that events reads back and eventLines
 * turns into text. TearDown empties the window while the host is still alive and then releases
 * everything else.
 */
#include "tests/navigation/screens/ScreenFixture.h"

#include <algorithm>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/CVXTurboEventEmitter.h"
#include "navigation/topbar/CVXButtonsPresenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIImage.h"

namespace {

// Events are kept in arrival order, which the tests compare. A name missing from the listener list
// never shows up in events(), so a test for a new event has to add it here. The fixed sizes give
// bar components a known layout, and a Screen's nativeID contains its id, as in "screen-s1".
const char* const kBundle = R"JS(
const events = [];
globalThis.__events = events;
const emitter = new NativeEventEmitter(NativeModules.CVXTurboEventEmitter);
['CVX.ComponentWillAppear', 'CVX.ComponentDidAppear', 'CVX.ComponentDidDisappear',
 'CVX.NavigationButtonPressed', 'CVX.SearchBarUpdated', 'CVX.SearchBarCancelPressed',
 'CVX.ScreenPopped'].forEach(function (name) {
  emitter.addListener(name, function (body) { events.push({ name: name, body: body }); });
});
AppRegistry.registerComponent('Screen', () => (props) => ({
  type: 'view', props: { nativeID: 'screen-' + props.componentId },
  children: [{ type: 'text', props: { text: 'Hello' } }],
}));
AppRegistry.registerComponent('Title', () => (props) => ({
  type: 'view', props: { style: { width: 120, height: 30 } },
}));
AppRegistry.registerComponent('NarrowButton', () => (props) => ({
  type: 'view', props: { style: { width: 30, height: 30 } },
}));
AppRegistry.registerComponent('WideButton', () => (props) => ({
  type: 'view', props: { style: { width: 80, height: 30 } },
}));
AppRegistry.registerComponent('TopAlignedButton', () => (props) => ({
  type: 'view', props: { style: { width: 30, height: 44 } },
  children: [{ type: 'view', props: { style: { width: 30, height: 30 } } }],
}));
)JS";

// Must equal the number of names the bundle listens to: three for appearance, one for buttons, two
// for search and one for popping. Too high and SetUp's wait fails; too low and a test could start
// before the last listener exists.
constexpr long long kListenedEvents = 7;

}  // namespace

void ScreenFixture::SetUp() {
    dir = std::make_unique<TempDirectory>("cvx-screens");
    RCTSetLogFunction([](RCTLogLevel, RCTLogSource, const std::string&, int, const std::string&) {});
    scripts = std::make_unique<TestHost>(TestHost::Bundle{kBundle});
    host = scripts->host();
    // Until the listeners are attached, events sent by a screen would be lost. The module may not
    // exist yet either, hence the null check on every pass.
    ASSERT_TRUE(waitFor([&] {
        auto module =
            std::dynamic_pointer_cast<CVXTurboEventEmitter>(host->moduleForName(CVXTurboEventEmitter::kName));
        return module && module->listenerCount() >= kListenedEvents;
    }));

    emitter = std::make_shared<CVXEventEmitter>();
    emitter->setHost(host);
    creator = std::make_shared<CVXReactRootViewCreator>(host, emitter);
    registry = std::make_shared<CVXReactComponentRegistry>(creator);
}

void ScreenFixture::TearDown() {
    // If SetUp stopped at its assertion, the later members are still null. This check and the
    // resets below cope with that.
    if (window)
        window->setRootViewController(nullptr);
    window.reset();
    // Lets work queued by the disappearing screens run before the objects it may use are released.
    // They then go in reverse order of creation, users before what they use.
    NSRunLoop::mainRunLoop().runPending();
    registry.reset();
    creator.reset();
    emitter.reset();
    host.reset();
    scripts.reset();
    RCTSetLogFunction({});
    dir.reset();
}

bool ScreenFixture::waitFor(const std::function<bool()>& condition) {
    // Returns false when the limit passes without the condition holding, so callers have to check
    // the result.
    return NSRunLoop::mainRunLoop().runUntil(condition, 20);
}

std::vector<ScreenFixture::Event> ScreenFixture::events() {
    std::vector<Event> result;
    auto instance = host->instance();
    if (!instance)
        return result;
    NSErrorPtr error;
    auto evaluated = instance->evaluateScriptSync("__events", {}, &error);
    // The message is evaluated only when the expectation fails, so a null error is never
    // dereferenced.
    EXPECT_FALSE(error) << error->localizedDescription();
    if (!evaluated.is_array())
        return result;
    for (const auto& entry : evaluated)
        result.push_back({entry.value("name", ""), entry.contains("body") ? entry["body"] : ScriptValue()});
    return result;
}

std::vector<std::string> ScreenFixture::eventLines() {
    std::vector<std::string> lines;
    for (const auto& event : events()) {
        // A button press on "two" in screen s1 becomes "CVX.NavigationButtonPressed s1 two".
        // Without a componentId the line ends in a space after the name.
        std::string line = event.name + " " + script::stringForKey(event.body, "componentId").value_or("");
        if (auto buttonId = script::stringForKey(event.body, "buttonId"))
            line += " " + *buttonId;
        lines.push_back(line);
    }
    return lines;
}

void ScreenFixture::clearEvents() {
    // Empties the array in place. The listeners hold on to that same array, so assigning a new one
    // to the global would leave them writing to the old.
    if (auto instance = host->instance())
        instance->evaluateScriptSync("__events.length = 0");
}

// A line recorded earlier satisfies the wait at once, so call clearEvents first when a repeated
// event is meant.
bool ScreenFixture::waitForLine(const std::string& line) {
    return waitFor([&] {
        auto lines = eventLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
}

bool ScreenFixture::waitForEvents(size_t count) {
    return waitFor([&] { return events().size() >= count; });
}

std::shared_ptr<CVXComponentViewController> ScreenFixture::makeScreen(const std::string& componentId,
                                                                      const ScriptValue& options,
                                                                      const ScriptValue& defaultOptions,
                                                                      const std::string& name) {
    // Null options mean no defaults object at all, rather than an empty one. The presenter and the
    // screen receive the same object.
    auto defaults = defaultOptions.is_null() ? nullptr : CVXNavigationOptions::create(defaultOptions);
    auto buttons = std::make_shared<CVXButtonsPresenter>(registry, emitter);
    auto presenter = std::make_shared<CVXComponentPresenter>(registry, defaults, buttons);
    return CVXComponentViewController::create(CVXLayoutInfo::create(componentId, name), creator, emitter,
                                              presenter, CVXNavigationOptions::create(options), defaults);
}

std::shared_ptr<CVXComponentPresenter> ScreenFixture::presenterOf(
    const std::shared_ptr<CVXComponentViewController>& screen) {
    // Yields null when the screen's presenter is of another type.
    return std::dynamic_pointer_cast<CVXComponentPresenter>(screen->presenter());
}

void ScreenFixture::show(const UIViewControllerPtr& root) {
    // The window is reused, so showing a second root replaces the first and makes it disappear.
    if (!window)
        window = UIWindow::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    NSRunLoop::mainRunLoop().runPending();
}

bool ScreenFixture::renderAndMount(const std::shared_ptr<CVXComponentViewController>& screen) {
    screen->render();
    return waitFor([&] { return screen->reactView() && screen->reactView()->isMounted(); });
}

std::string ScreenFixture::writeIcon(const std::string& name, CGSize size) {
    // Scale 1 makes pixels equal points: a 24 by 24 icon is written as 24 by 24 pixels.
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, size.width, size.height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const std::string path = dir->join(name + ".png");
    UIImagePNGRepresentation(image)->writeToFile(path, true);
    return RCTFileURLStringFromPath(path);
}
