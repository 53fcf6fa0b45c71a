#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

// A data asset of an app package: the file <package>/assets/<name>, or
// <package>/assets/<name>.<extension> (the first such file by name when there are several),
// read whole when the asset is made.
class NSDataAsset : public NSObject {
public:
    NSDataAsset(std::string name, NSData data) : name_(std::move(name)), data_(std::move(data)) {}

    // Nil when the package (the main bundle by default) has no readable asset of that name;
    // a name that is empty or holds "/" names none.
    static std::shared_ptr<NSDataAsset> initWithName(const std::string& name);
    static std::shared_ptr<NSDataAsset> initWithName(const std::string& name, const NSBundlePtr& bundle);

    const std::string& name() const { return name_; }
    const NSData& data() const { return data_; }

private:
    std::string name_;
    NSData data_;
};
