#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "tests/modules/media/MediaScreenFixture.h"

// A screen operation of the media module driven as the scripts drive it: the test starts
// it, waits for its screen, acts as the user there and reads how the promise settled.
class ScreenOperationTest : public MediaScreenTest {
protected:
    int begin(const std::string& method, const std::vector<ScriptValue>& arguments) {
        return scripts->begin(RNMediaManagerV2::kName, method, ScriptValue(arguments));
    }
    // The screen the module presented on the root, once its presentation has ended; nil
    // when none came or it is of another kind.
    template <class Screen>
    std::shared_ptr<Screen> screenOnTop() {
        NSRunLoop::mainRunLoop().runUntil([&] { return root->presentedViewController() != nullptr; }, 20);
        finishTransitions();
        return std::dynamic_pointer_cast<Screen>(root->presentedViewController());
    }
    // Lets the screen's dismissal run and waits for the promise.
    ModuleHost::Settled finish(int call) {
        finishTransitions();
        return scripts->finish(call);
    }
    std::shared_ptr<RNMediaManagerV2> module() {
        return std::dynamic_pointer_cast<RNMediaManagerV2>(
            scripts->host()->instance()->moduleForName(RNMediaManagerV2::kName));
    }
};
