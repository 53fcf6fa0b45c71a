#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/RCTBridgeModule.h"

// The native modules of one script instance: the registered classes, each made on first
// use (by a script touching it, or native code asking for it by name). A name that no
// class answers is looked up once it is asked for; the class found joins under that name.
class RCTModuleRegistry {
public:
    using Maker = std::function<std::shared_ptr<RCTBridgeModule>(const RCTModuleClass&)>;
    using ClassLookup = std::function<std::optional<RCTModuleClass>(const std::string& name)>;

    RCTModuleRegistry(std::vector<RCTModuleClass> classes, Maker maker, std::weak_ptr<RCTInstance> instance,
                      ClassLookup lookup = {});

    // The module the scripts know by this name; made now when it is not yet. Nil for an
    // unknown name. Any thread.
    std::shared_ptr<RCTBridgeModule> moduleForName(const std::string& name);
    // Modules made so far.
    std::vector<std::shared_ptr<RCTBridgeModule>> modules() const;
    std::vector<std::string> moduleNames() const;

    // A made module and what the script side needs of it. Stable once made.
    struct Entry {
        RCTModuleClass moduleClass;
        std::string name;
        std::shared_ptr<RCTBridgeModule> module;
        std::vector<RCTMethodInfo> methods;
        dispatch_queue_t queue;
        bool onScriptThread = false;
    };
    // Index of the module with this name (made now), or -1.
    int indexForName(const std::string& name);
    // The made entry at an index, or null.
    const Entry* entryAt(int index) const;

    // Tells every made module that its instance is going away, on its queue.
    void invalidate();

private:
    Entry* ensure(size_t index);
    // The index of the entry named so, or -1; under the lock.
    int find(const std::string& name) const;
    void add(RCTModuleClass moduleClass, const std::string& name);

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<bool> made_;
    Maker maker_;
    ClassLookup lookup_;
    std::weak_ptr<RCTInstance> instance_;
    bool invalidated_ = false;
};
