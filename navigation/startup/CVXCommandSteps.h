#pragma once

#include <exception>
#include <string>

#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/runtime/RCTBridgeModule.h"

// Steps that every command of the executor takes the same way.
namespace CVXCommandSteps {

inline std::string componentIdOf(const UIViewControllerPtr& vc) {
    auto info = LayoutProtocol::layoutInfo(vc);
    return info ? info->componentId : std::string();
}

// Builds a layout; a tree that cannot be built rejects the command with the reason.
template <class Build>
bool buildLayout(Build&& build, const std::string& commandName, const RCTPromiseRejectBlock& rejection) {
    try {
        build();
        return true;
    } catch (const NSException& e) {
        NSLog("%s: the layout cannot be built: %s", commandName.c_str(), e.what());
        CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed, e.reason());
    }
    return false;
}

// Runs the presenting part of a command; an exception there (from platform code) fails
// the command instead of escaping into the run loop, which would end the process.
template <class Work>
void guarded(const char* commandName, const RCTPromiseRejectBlock& rejection, Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        NSLog("%s failed: %s", commandName, e.what());
        CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed,
                                std::string(commandName) + " failed: " + e.what());
    }
}

}  // namespace CVXCommandSteps
