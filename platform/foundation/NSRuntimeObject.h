#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

// An object whose methods are found by selector at run time, as the phone's object runtime
// finds the classes of kits that a build may or may not link in: code that only probes for
// such a kit asks whether the class exists and whether it answers a selector, then sends it.
// Arguments go in the selector's keyword order; a void method answers an empty value.
// Any thread.
class NSRuntimeObject : public NSObject {
public:
    using Method = std::function<std::any(const std::vector<std::any>& arguments)>;

    explicit NSRuntimeObject(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    void addMethod(const std::string& selector, Method method);
    bool respondsToSelector(const std::string& selector) const;
    // Raises NSInvalidArgumentException ("unrecognized selector") for a selector it does
    // not answer, as the phone's runtime does.
    std::any performSelector(const std::string& selector, const std::vector<std::any>& arguments = {}) const;

private:
    std::string name_;
    mutable std::mutex mutex_;
    std::map<std::string, Method> methods_;
};

using NSRuntimeObjectPtr = std::shared_ptr<NSRuntimeObject>;

// The classes linked into the process, by name: nil for a class the build does not carry.
NSRuntimeObjectPtr NSClassFromString(const std::string& name);
// Links a class in (replacing one of the same name); a kit registers itself at start-up.
void NSRegisterRuntimeClass(NSRuntimeObjectPtr classObject);
void NSUnregisterRuntimeClass(const std::string& name);
