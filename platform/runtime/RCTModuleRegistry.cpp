/*
 * Keeps a list of module classes by name and makes each module at most once, when its name is
 * first asked for. Requests by name go through indexForName(), which finds the entry, or adds one
 * from the lookup, and has ensure() build and set up the module. entries_ and made_ run in
 * parallel and only grow, so an index handed out stays valid for entryAt(). One recursive mutex
 * guards them, and it stays held while a module is being set up. invalidate() stops further making
 * and then notifies the modules that exist.
 */
#include "platform/runtime/RCTModuleRegistry.h"

#include "platform/runtime/RCTEventEmitter.h"
#include "platform/runtime/RCTLog.h"

RCTModuleRegistry::RCTModuleRegistry(std::vector<RCTModuleClass> classes, Maker maker,
                                     std::weak_ptr<RCTInstance> instance, ClassLookup lookup)
    : maker_(std::move(maker)), lookup_(std::move(lookup)), instance_(std::move(instance)) {
    // A later class with the same name replaces the earlier one but keeps its place: classes A, B,
    // A give index 0 the second A and index 1 B.
    for (auto& moduleClass : classes) {
        auto name = moduleClass.moduleName();
        int index = find(name);
        if (index >= 0)
            entries_[static_cast<size_t>(index)]->moduleClass = std::move(moduleClass);
        else
            add(std::move(moduleClass), name);
    }
}

int RCTModuleRegistry::find(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Pushes to both vectors, since ensure() and entryAt() use one index for both. Entries are held by
// pointer, so an Entry already handed out does not move when the vector grows.
void RCTModuleRegistry::add(RCTModuleClass moduleClass, const std::string& name) {
    auto entry = std::make_unique<Entry>();
    entry->moduleClass = std::move(moduleClass);
    entry->name = name;
    entries_.push_back(std::move(entry));
    made_.push_back(false);
}

// Makes the module at this index on the first call and answers the stored result afterwards, null
// if making it failed. The caller holds mutex_ and passes an index within range.
RCTModuleRegistry::Entry* RCTModuleRegistry::ensure(size_t index) {
    auto* entry = entries_[index].get();
    if (made_[index])
        return entry->module ? entry : nullptr;
    // Marked before the work starts, so a failure is not tried again. It also covers a module that
    // asks for itself during its own setup: the recursive mutex lets that call in, and it gets
    // null instead of starting a second instance.
    made_[index] = true;
    if (invalidated_)
        return nullptr;
    std::shared_ptr<RCTBridgeModule> module;
    try {
        // The maker is asked first; the class's own make is the fallback when there is no maker or
        // it returned nothing.
        if (maker_)
            module = maker_(entry->moduleClass);
        if (!module && entry->moduleClass.make)
            module = entry->moduleClass.make();
    } catch (const std::exception& e) {
        RCTLogError("Making the native module %s failed: %s", entry->name.c_str(), e.what());
        module = nullptr;
    }
    if (!module) {
        RCTLogError("No instance of the native module %s could be made", entry->name.c_str());
        return nullptr;
    }
    // Attached before initialize(), so the module has its name and instance by the time its own
    // setup code runs.
    module->attach(entry->name, instance_);
    try {
        module->initialize();
    } catch (const std::exception& e) {
        RCTLogError("Setting up the native module %s failed: %s", entry->name.c_str(), e.what());
        return nullptr;
    }
    RCTMethodExporter exporter;
    // Every emitter answers the scripts' subscriptions, whether or not a subclass
    // remembers to export the base methods.
    if (auto* emitter = dynamic_cast<RCTEventEmitter*>(module.get()))
        emitter->RCTEventEmitter::exportMethods(exporter);
    try {
        module->exportMethods(exporter);
        entry->queue = module->methodQueue();
    } catch (const std::exception& e) {
        RCTLogError("Setting up the native module %s failed: %s", entry->name.c_str(), e.what());
        return nullptr;
    }
    // A module that names no queue belongs to the script thread, which the flag below records.
    if (!entry->queue)
        entry->queue = RCTJSThread();
    entry->onScriptThread = entry->queue == RCTJSThread();
    entry->methods = exporter.methods();
    // Stored last: a non-null module is what marks an entry as ready, so queue and methods must
    // already be filled in. After a failure above it stays null.
    entry->module = std::move(module);
    return entry;
}

// Null also when the module is known but could not be made. Taking the lock a second time is fine
// because entries are not removed or reordered, so the index still fits.
std::shared_ptr<RCTBridgeModule> RCTModuleRegistry::moduleForName(const std::string& name) {
    int index = indexForName(name);
    if (index < 0)
        return nullptr;
    std::lock_guard lock(mutex_);
    return entries_[static_cast<size_t>(index)]->module;
}

// Tries the known entries first and asks the lookup only for a name that is missing, then checks
// again under the lock. The answer is -1 both for an unknown name and for a module that could not
// be made.
int RCTModuleRegistry::indexForName(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        int index = find(name);
        if (index >= 0)
            return ensure(static_cast<size_t>(index)) ? index : -1;
        if (!lookup_ || invalidated_)
            return -1;
    }
    // The lookup is the app's code: asked without the lock held.
    auto found = lookup_(name);
    if (!found)
        return -1;
    std::lock_guard lock(mutex_);
    int index = find(name);  // another thread may have added it meanwhile
    // If another thread added the name in the meantime, its entry wins and the class just found is
    // dropped, which keeps names unique.
    if (index < 0) {
        add(std::move(*found), name);
        index = static_cast<int>(entries_.size()) - 1;
    }
    return ensure(static_cast<size_t>(index)) ? index : -1;
}

// Makes nothing: an index out of range, a module not yet made, one whose setup failed and one
// still being set up all give null.
const RCTModuleRegistry::Entry* RCTModuleRegistry::entryAt(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= entries_.size() || !made_[static_cast<size_t>(index)]) {
        return nullptr;
    }
    auto* entry = entries_[static_cast<size_t>(index)].get();
    return entry->module ? entry : nullptr;
}

std::vector<std::shared_ptr<RCTBridgeModule>> RCTModuleRegistry::modules() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<RCTBridgeModule>> list;
    for (auto& entry : entries_) {
        if (entry->module)
            list.push_back(entry->module);
    }
    return list;
}

// Lists the registered names whether or not their modules were made, so it can be longer than
// modules().
std::vector<std::string> RCTModuleRegistry::moduleNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (auto& entry : entries_) names.push_back(entry->name);
    return names;
}

// Collects the modules under the lock and notifies them after releasing it, so their code does not
// run with the registry locked. A second call does nothing.
void RCTModuleRegistry::invalidate() {
    std::vector<std::pair<std::shared_ptr<RCTBridgeModule>, dispatch_queue_t>> made;
    {
        std::lock_guard lock(mutex_);
        if (invalidated_)
            return;
        // From here on ensure() makes nothing new, so no module can appear after the list below is
        // taken and miss its notice.
        invalidated_ = true;
        for (auto& entry : entries_) {
            if (entry->module)
                made.emplace_back(entry->module, entry->queue);
        }
    }
    for (auto& [module, queue] : made) {
        // The closure holds its own reference, which keeps the module alive until its queue gets
        // to the call.
        auto call = [module = module] {
            try {
                module->invalidate();
            } catch (const std::exception& e) {
                RCTLogError("Invalidating the native module %s failed: %s", module->moduleName().c_str(),
                            e.what());
            }
        };
        // Modules of the script thread are called inline, on whichever thread invalidate() itself
        // runs.
        if (queue == RCTJSThread()) {
            call();
        } else {
            dispatch_async(queue, call);
        }
    }
}
