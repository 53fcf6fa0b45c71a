#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "modules/media/Picker/RNMediaPicker.h"
#include "modules/media/RNMediaManagerV2.h"
#include "platform/avfoundation/AVSampleHook.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/media/MediaFixtures.h"
#include "tests/modules/support/ModuleHost.h"

// The media module driven as the scripts drive it, on a device of its own: a fresh
// container (the app's Documents and the photo library folder) with the library allowed.
class MediaModuleTest : public testing::Test {
protected:
    static constexpr const char* kMediaEventsBundle = R"JS(
var mediaEvents = [];
const mediaEmitter = new NativeEventEmitter(NativeModules.RNMediaManagerV2);
['compressionProgressUpdated', 'deviceMediaChanged'].forEach(function (name) {
  mediaEmitter.addListener(name, function (body) { mediaEvents.push({ name: name, body: body }); });
});
)JS";

    MediaModuleTest() {
        RNMediaManagerV2::registerModule();
        RNMediaPicker::registerModule();
        PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Authorized);
        scripts = std::make_unique<ModuleHost>(kMediaEventsBundle);
    }
    ~MediaModuleTest() override { scripts.reset(); }

    std::string library(const std::string& relative = {}) const {
        auto root = PHPhotoLibrary::libraryPath();
        return relative.empty() ? root : root + "/" + relative;
    }
    static std::string documents() {
        return NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front();
    }
    std::string scratch(const std::string& name) const { return sandbox.containerRoot() + "/" + name; }
    // The output folders of compressions (Documents/compressed_N) that exist.
    static size_t compressedFolders() {
        size_t count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(documents(), ec))
            count += entry.path().filename().string().starts_with("compressed_");
        return count;
    }

    // The arguments are listed one by one (a map stays a map).
    ModuleHost::Settled call(const std::string& method, const std::vector<ScriptValue>& arguments) {
        return scripts->call(RNMediaManagerV2::kName, method, ScriptValue(arguments));
    }
    ScriptValue resolved(const std::string& method, const std::vector<ScriptValue>& arguments) {
        auto settled = call(method, arguments);
        EXPECT_TRUE(settled.resolved) << method << ": " << settled.code << " " << settled.message;
        return settled.value;
    }

    // The events the scripts received so far.
    ScriptValue events() {
        return ScriptValue::parse(scripts->evaluate("JSON.stringify(mediaEvents)").get<std::string>());
    }
    // Waits (in real time, for the threads that send them) until the scripts got `count` events.
    ScriptValue waitForEvents(size_t count) {
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return scripts->evaluate("mediaEvents.length").get<size_t>() >= count; }, 20);
        return events();
    }

    PlatformSandbox sandbox;
    std::unique_ptr<ModuleHost> scripts;
};

// Holds the media layer's reading threads at a chosen sample of each media type until
// released, so a test sees a job at a known point however fast the machine is.
class MediaSampleGate {
public:
    // Holds each media type at its first sample at or after `seconds`.
    explicit MediaSampleGate(double seconds) : threshold_(seconds) {
        AVSetSampleHook([this](const std::string& type, double at) { pass(type, at); });
    }
    ~MediaSampleGate() {
        releaseAll();
        AVSetSampleHook(nullptr);
    }

    // Waits (running the main queue) until every listed type is held.
    bool waitUntilHeld(std::initializer_list<const char*> types) {
        return NSRunLoop::mainRunLoop().runUntil(
            [&] {
                std::lock_guard lock(mutex_);
                for (const char* type : types) {
                    if (!held_.count(type))
                        return false;
                }
                return true;
            },
            20);
    }
    // The time of the last sample of the type that went through before it was held.
    double lastPassed(const std::string& type) {
        std::lock_guard lock(mutex_);
        return lastPassed_[type];
    }
    void release(const std::string& type) {
        {
            std::lock_guard lock(mutex_);
            released_[type] = true;
        }
        changed_.notify_all();
    }
    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            all_ = true;
        }
        changed_.notify_all();
    }

private:
    void pass(const std::string& type, double at) {
        std::unique_lock lock(mutex_);
        if (all_ || released_[type] || at < threshold_) {
            if (!held_.count(type))
                lastPassed_[type] = at;
            return;
        }
        held_[type] = at;
        changed_.wait(lock, [&] { return all_ || released_[type]; });
    }

    double threshold_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, double> held_;
    std::map<std::string, double> lastPassed_;
    std::map<std::string, bool> released_;
    bool all_ = false;
};
