// Reading bundles and evaluating scripts in an instance's context.

#include <optional>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileIO.h"
#include "platform/runtime/RCTInstanceContext.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTMessageThread.h"

using namespace rct_jsc;

namespace {

// Gives the bundle's text, or an empty string after a failure. An empty file gives an empty string
// too, so callers must test *error and not the text. Each failure goes through `fail`, which logs
// the reason and fills *error.
std::string bundleSource(const NSURLPtr& url, NSErrorPtr* error) {
    std::string description = url ? url->absoluteString() : std::string("(no URL)");
    auto fail = [&](const std::string& reason) {
        RCTLogError("Could not load the bundle %s: %s", description.c_str(), reason.c_str());
        if (error) {
            *error = RCTRuntimeError(RCTRuntimeErrorBundleUnreadable,
                                     "Could not load the bundle " + description + ": " + reason);
        }
        return std::string();
    };
    // The null test comes first because the tests after it dereference the URL.
    if (!url)
        return fail("no bundle URL was given");
    if (!url->isFileURL())
        return fail("only file URLs can be loaded");
    std::vector<uint8_t> bytes;
    NSErrorPtr readError;
    if (!fileio::readFile(url->path(), bytes, &readError)) {
        return fail(readError ? readError->localizedDescription() : "the file cannot be read");
    }
    // Clearing matters to loadMainBundle, which passes an error that already holds the
    // invalid-instance error; left in place, a good read would look like a failure.
    if (error)
        *error = nullptr;
    return std::string(bytes.begin(), bytes.end());
}

// Called at the end of script-thread work to move the completion to the main queue. An empty
// completion queues nothing.
void completeOnMain(std::function<void(NSErrorPtr)> completion, NSErrorPtr error) {
    if (!completion)
        return;
    dispatch_async(dispatch_get_main_queue(),
                   [completion = std::move(completion), error] { completion(error); });
}

}  // namespace

// Needs the script thread and a live context, which the callers check first. On success *error is
// left untouched, so a caller that judges by it must pass one that is null. `result` may be null
// when the value is not wanted.
bool RCTInstance::evaluate(Context& context, const std::string& source, const std::string& sourceURL,
                           NSErrorPtr* error, ScriptValue* result) {
    String script(source);
    // Without a URL the engine gets a null source URL instead of an empty string.
    std::optional<String> url;
    if (!sourceURL.empty())
        url.emplace(sourceURL);
    JSValueRef exception = nullptr;
    JSValueRef value =
        JSEvaluateScript(context.ctx, script.get(), nullptr, url ? url->get() : nullptr, 1, &exception);
    if (exception) {
        auto info = describeException(context.ctx, exception);
        // An exception that names no source is put down to the script being evaluated, so the log
        // and the error still point to a file.
        if (info.sourceURL.empty())
            info.sourceURL = sourceURL;
        std::string message = "Exception while evaluating " + (sourceURL.empty() ? "a script" : sourceURL) +
                              ": " + info.message;
        if (!info.stack.empty())
            message += "\n" + info.stack;
        RCTLogJavaScript(RCTLogLevel::Error, message, info.sourceURL, info.line);
        if (error) {
            *error = NSError::errorWithDomain(RCTRuntimeErrorDomain, RCTRuntimeErrorScriptException,
                                              {{NSLocalizedDescriptionKey, info.describe()},
                                               {"sourceURL", info.sourceURL},
                                               {"line", info.line},
                                               {"column", info.column}});
        }
        return false;
    }
    if (result) {
        // A value that cannot be converted does not make the evaluation fail: the result is reset,
        // dropping anything half converted, and the method still answers true.
        if (!toScriptValue(context.ctx, value, *result))
            *result = ScriptValue();
    }
    return true;
}

// The error starts as the invalid-instance error and stays so when the context is gone. Otherwise
// bundleSource clears or replaces it, and evaluate sets it if the script throws. Whatever is left
// decides loaded_, which is set before `done` runs so that `done` sees the new state.
void RCTInstance::loadMainBundle(const NSURLPtr& bundleURL, std::function<void(NSErrorPtr error)> done) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, bundleURL, done = std::move(done)] {
        NSErrorPtr error = RCTInstanceInvalidError();
        // Tested inside the queued work, because the instance can be invalidated between the
        // queueing and the run.
        if (instance->valid_.load() && instance->context_ && instance->context_->ctx) {
            std::string source = bundleSource(bundleURL, &error);
            if (!error)
                instance->evaluate(*instance->context_, source, bundleURL->absoluteString(), &error, nullptr);
        }
        instance->loaded_ = !error;
        if (done)
            done(error);
    });
}

// Unlike loadMainBundle this leaves loaded_ alone. The queued work holds a strong reference, so
// the instance lives at least until the work has run.
void RCTInstance::evaluateJavaScript(const NSURLPtr& bundleURL,
                                     std::function<void(NSErrorPtr error)> completion) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, bundleURL, completion = std::move(completion)]() mutable {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx) {
            completeOnMain(std::move(completion), RCTInstanceInvalidError());
            return;
        }
        NSErrorPtr error;
        std::string source = bundleSource(bundleURL, &error);
        if (!error)
            instance->evaluate(*instance->context_, source, bundleURL->absoluteString(), &error, nullptr);
        completeOnMain(std::move(completion), error);
    });
}

void RCTInstance::evaluateScript(const std::string& source, const std::string& sourceURL,
                                 std::function<void(NSErrorPtr error)> completion) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, source, sourceURL, completion = std::move(completion)]() mutable {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx) {
            completeOnMain(std::move(completion), RCTInstanceInvalidError());
            return;
        }
        NSErrorPtr error;
        // The answer is not needed: a script that throws has set `error`, which the completion
        // gets.
        instance->evaluate(*instance->context_, source, sourceURL, &error, nullptr);
        completeOnMain(std::move(completion), error);
    });
}

// The work can capture locals by reference because runSync waits for it. `failure` starts as the
// invalid-instance error, and the early return inside the work leaves it that way.
ScriptValue RCTInstance::evaluateScriptSync(const std::string& source, const std::string& sourceURL,
                                            NSErrorPtr* error) {
    ScriptValue result;
    NSErrorPtr failure = RCTInstanceInvalidError();
    auto instance = self<RCTInstance>();
    scriptThread_->runSync([&] {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx)
            return;
        failure = nullptr;
        ScriptValue value;
        if (instance->evaluate(*instance->context_, source, sourceURL, &failure, &value))
            result = std::move(value);
        else if (!failure)
            failure = RCTRuntimeError(RCTRuntimeErrorScriptException, "The script threw");
    });
    // *error is written only on failure; after a success it keeps what the caller had in it.
    if (failure && error)
        *error = failure;
    return result;
}
