// Feeds arbitrary JSON to the options tree: building, merging, copying, resolving with
// defaults, consuming and reading every kind of value. Any crash or sanitizer report
// is a fault; "Param get" on an absent value is the documented answer, not a fault.
#include <cstddef>
#include <cstdint>

#include "navigation/options/CVXBackButtonOptions.h"
#include "navigation/options/CVXButtonsParser.h"
#include "navigation/options/CVXConvert.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

namespace {

// Lets a read of an absent value pass and rethrows other NSExceptions, which then escape the fuzz
// target and end the run as a fault.
template <class F>
void tolerateParamGet(F&& read) {
    try {
        read();
    } catch (const NSException& e) {
        if (e.name() != kParamGetExceptionName)
            throw;
    }
}

void readAll(CVXNavigationOptions& options) {
    // Each get has its own wrapper; in a shared one, the first absent value would skip the reads
    // after it.
    tolerateParamGet([&] { options.statusBar->style->get(); });
    tolerateParamGet([&] { options.preview->reactTag->get(); });
    tolerateParamGet([&] { options.layout->insets->top->get(); });
    tolerateParamGet([&] { options.modalPresentationStyle->get(); });
    // From here on the reads have an answer for absent values, so they stand outside
    // tolerateParamGet and an exception from them counts as a fault.
    options.statusBar->visible->withDefault(true);
    options.statusBar->visible->isFalse();
    options.layout->supportedOrientations();
    options.layout->insets->UIEdgeInsets();
    options.layout->backgroundColor->withDefault(nullptr);
    (void)options.layout->backgroundColor->description();
    options.backgroundImage->withDefault(nullptr);
    options.preview->width->withDefault(0.0);
    options.modal->swipeToDismiss->withDefault(true);
    // An absent style is handed on as null, so the converters also meet input that is neither a
    // known nor an unknown name.
    CVXConvert::UIModalPresentationStyle(options.modalPresentationStyle->value().value_or(nullptr));
    CVXConvert::UIModalTransitionStyle(options.modalTransitionStyle->value().value_or(nullptr));
}

// Top bar, tabs, side menu, split view and animations: their derived answers, and every
// easing curve evaluated inside, at and beyond the ends of its range.
void evaluateCurve(const InterpolatorRef& curve) {
    for (double progress : {-0.5, 0.0, 0.25, 0.5025, 1.0, 3.0}) curve->interpolate(progress);
}

void readTransition(const TransitionOptions& transition) {
    transition.hasValue();
    transition.shouldWaitForRender();
    transition.maxDuration();
    // The list holds the addresses of the pointer members, which avoids copying them and is why
    // each use needs a second dereference.
    for (const auto* details :
         {&transition.alpha, &transition.x, &transition.y, &transition.scaleX, &transition.scaleY,
          &transition.translationX, &transition.translationY, &transition.rotationX, &transition.rotationY}) {
        (*details)->startDelay->withDefault(0.0);
        evaluateCurve((*details)->interpolator);
    }
}

// A template because the lists hold different element types. Those with a fromId also carry an
// interpolator of their own; for the others that line is dropped at compile time. A null list is
// skipped.
template <class List>
void readTransitions(const List& list) {
    if (!list)
        return;
    for (const auto& transition : *list) {
        readTransition(*transition);
        if constexpr (requires { transition->fromId; })
            evaluateCurve(transition->interpolator);
    }
}

void readSubtrees(CVXNavigationOptions& options) {
    options.topBar->shouldDrawBehind();
    options.topBar->title->hasValue();
    options.topBar->scrollEdgeAppearance->title->hasValue();
    options.topBar->searchBar->placement->withDefault(0L);
    options.scrollEdgeEffect->hasValue();
    options.bottomTabs->shouldDrawBehind();
    options.bottomTabs->shadow->hasValue();
    options.bottomTabs->tabsAttachMode->withDefault(0L);
    tolerateParamGet([&] { options.bottomTabs->currentTabIndex->get(); });
    options.bottomTab->hasValue();
    options.bottomTab->dotIndicator->hasValue();
    options.bottomTab->iconInsets->withDefault(ScriptValue::object());
    // The default is an empty optional, so the drawer conversion is also tried with no string at
    // all.
    KXDrawerOpenModeFromString(options.sideMenu->left->openMode->withDefault(std::optional<std::string>{}));
    options.sideMenu->right->width->withDefault(0.0);
    options.sideMenu->openGestureMode->withDefault(30.0);
    options.splitView->minWidth->withDefault(0.0);

    const auto& animations = *options.animations;
    // The stack animations have a top bar and entering content, while the modal ones below have an
    // exit. A braced list needs a single element type, hence two loops.
    for (const auto* screen : {&animations.push, &animations.pop, &animations.setStackRoot}) {
        (*screen)->hasCustomAnimation();
        (*screen)->shouldWaitForRender();
        (*screen)->maxDuration();
        readTransition(*(*screen)->topBar);
        readTransition(*(*screen)->content->enter);
        readTransitions((*screen)->elementTransitions);
        readTransitions((*screen)->sharedElementTransitions);
    }
    for (const auto* modal : {&animations.showModal, &animations.dismissModal}) {
        (*modal)->hasAnimation();
        (*modal)->maxDuration();
        readTransition(*(*modal)->exit);
        readTransitions((*modal)->elementTransitions);
        readTransitions((*modal)->sharedElementTransitions);
    }
    readTransition(*animations.setRoot);
}

// Takes JSON of whatever shape. When the parser gives no list, the back button step at the end is
// skipped too.
void exerciseButtons(const ScriptValue& value) {
    auto buttons = CVXButtonsParser::parse(&value);
    if (!buttons)
        return;
    // Null for the first button, so it is resolved without defaults. With three buttons, the
    // second gets the reworked copy of the first as its defaults, and the third that of the
    // second.
    std::shared_ptr<CVXButtonOptions> previous;
    for (const auto& button : *buttons) {
        button->shouldCreateCustomView();
        button->resolveColor();
        button->state();
        tolerateParamGet([&] { CVXConvert::UIBarButtonSystemItem(button->systemItem->getValue()); });
        CVXConvert::UIFontWeight(button->fontWeight->value().value_or(nullptr));
        auto resolved = button->withDefault(previous);
        resolved->withDefaultColor(button->color, button->disabledColor);
        auto copied = resolved->copy();
        // Consumed before the merge, so that merging also meets a value that was already used up.
        copied->enabled->consume();
        copied->mergeOptions(button);
        previous = copied;
    }
    CVXBackButtonOptions::create(value)->hasValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first input and kept for the life of the process. It is cleared for each input
    // so that captured messages do not pile up over a long run.
    static NSLogCapture* quiet = new NSLogCapture;  // keeps the fuzzer's output readable
    quiet->clear();

    // The last argument turns exceptions off: malformed text gives a discarded value, and the
    // input is dropped without counting as a fault.
    ScriptValue input = ScriptValue::parse(data, data + size, nullptr, false);
    if (input.is_discarded())
        return 0;

    // A list of two or more gives a tree and its defaults; anything else is both.
    const ScriptValue& first = input.is_array() && input.size() >= 2 ? input[0] : input;
    // [a, b, c] gives a and b, with c ignored; [a] is used whole, as an array, for both. The
    // references point into input, which must stay unchanged while they are in use.
    const ScriptValue& second = input.is_array() && input.size() >= 2 ? input[1] : input;

    auto stored = CVXNavigationOptions::create(first);
    auto defaults = CVXNavigationOptions::create(second);
    // Resolved on a copy, once with real defaults and once with none, which leaves stored itself
    // for the merges below.
    auto resolved = stored->copy()->withDefault(defaults)->withDefault(nullptr);
    // Two values are consumed before resolved is merged back into stored, so the merge also sees
    // spent values.
    resolved->statusBar->visible->consume();
    resolved->popGesture->consume();
    stored->mergeOptions(defaults)->mergeOptions(resolved);
    readAll(*stored);
    readAll(*resolved);
    // The roles are swapped here: the second tree takes the merged first one as its defaults. The
    // temporary copy lives until the call returns.
    readAll(*defaults->withDefault(stored)->copy());
    readSubtrees(*stored);
    readSubtrees(*resolved);

    // The same JSON is tried as a button list in its own right, then through the keys below where
    // lists would sit in an options object.
    exerciseButtons(first);
    if (first.is_object()) {
        for (const char* key : {"leftButtons", "rightButtons", "buttons"}) {
            // A missing key gives null and is passed over; a value that is present goes in
            // whatever its type.
            if (const ScriptValue* list = script::valueForKey(first, key))
                exerciseButtons(*list);
        }
    }
    return 0;
}
