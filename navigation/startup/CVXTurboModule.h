#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

class CVXCommandsHandler;

// The navigation module the scripts call, known to them as "CVXTurboModule". Each
// command moves to the main queue and goes to the process-wide command executor; the
// executor's completion settles the promise. A command that arrives before the
// navigation graph exists reaches no executor and is never settled. (CVXBridgeModule
// serves the same commands on the older bridge.)
//
//   setRoot(commandId, layout)                      → the new root's component id
//   setDefaultOptions(options), mergeOptions(componentId, options)   → null
//   push(commandId, componentId, layout)             → the pushed screen's component id
//   pop / popTo / popToRoot(commandId, componentId, options)  → componentId
//   setStackRoot(commandId, componentId, [layout])   → componentId
//   showModal(commandId, layout)                     → the modal's component id
//   dismissModal(commandId, componentId, options)    → the component id of the modal's root
//   dismissAllModals(commandId, options)             → null
//   showOverlay(commandId, layout)                   → the overlay's component id
//   dismissOverlay(commandId, componentId)           → 1
//   dismissAllOverlays(commandId)                    → null
//   getLaunchArgs(commandId)                         → the process's arguments (NSProcessInfo)
//   getConstants()                                   → { topBarHeight, statusBarHeight,
//                                                       bottomTabsHeight, backButtonId }
//
// Failures reject with the code as a decimal string, the message and an error in the
// domain "com.corvexkit".
class CVXTurboModule : public RCTBridgeModule {
public:
    static constexpr const char* kName = "CVXTurboModule";
    // Registers the module class with the runtime (once; later calls do nothing).
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    ScriptValue constantsToExport() override;
    // Navigation work is main-thread work.
    dispatch_queue_t methodQueue() override;

    void setRoot(std::string commandId, ScriptValue layout, RCTPromiseResolveBlock resolve,
                 RCTPromiseRejectBlock reject);
    void setDefaultOptions(ScriptMap options, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void mergeOptions(std::string componentId, ScriptMap options, RCTPromiseResolveBlock resolve,
                      RCTPromiseRejectBlock reject);
    void push(std::string commandId, std::string componentId, ScriptValue layout,
              RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void pop(std::string commandId, std::string componentId, ScriptValue options,
             RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void popTo(std::string commandId, std::string componentId, ScriptValue options,
               RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void popToRoot(std::string commandId, std::string componentId, ScriptValue options,
                   RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void setStackRoot(std::string commandId, std::string componentId, ScriptValue children,
                      RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void showModal(std::string commandId, ScriptValue layout, RCTPromiseResolveBlock resolve,
                   RCTPromiseRejectBlock reject);
    void dismissModal(std::string commandId, std::string componentId, ScriptValue options,
                      RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void dismissAllModals(std::string commandId, ScriptValue options, RCTPromiseResolveBlock resolve,
                          RCTPromiseRejectBlock reject);
    void showOverlay(std::string commandId, ScriptValue layout, RCTPromiseResolveBlock resolve,
                     RCTPromiseRejectBlock reject);
    void dismissOverlay(std::string commandId, std::string componentId, RCTPromiseResolveBlock resolve,
                        RCTPromiseRejectBlock reject);
    void dismissAllOverlays(std::string commandId, RCTPromiseResolveBlock resolve,
                            RCTPromiseRejectBlock reject);
    // Answers at once, on the calling thread, also before bootstrap.
    void getLaunchArgs(std::string commandId, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    ScriptValue getConstants();

protected:
    // The commands and getLaunchArgs, without the constants.
    void exportCommands(RCTMethodExporter& exporter);
    // Where a command, once on the main queue, finds its executor; answering null, it
    // has dealt with the command's promise (or leaves it, as this module does).
    using ExecutorLookup =
        std::function<std::shared_ptr<CVXCommandsHandler>(const RCTPromiseRejectBlock& reject)>;
    virtual ExecutorLookup executorLookup() const;

private:
    template <class Work>
    void onExecutor(const RCTPromiseRejectBlock& reject, Work&& work);
};
