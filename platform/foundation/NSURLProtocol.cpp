/*
 * Holds the process-wide list of protocol classes and the helpers that read and change the
 * properties kept with a request. The list is reached only under its mutex, and readers get a
 * copy. Its order matters, because the class registered last comes first.
 */
#include "platform/foundation/NSURLProtocol.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex registeredProtocolsMutex;
std::vector<NSURLProtocolClassRef>& registeredProtocols() {
    static auto* classes = new std::vector<NSURLProtocolClassRef>;
    return *classes;
}

}  // namespace

bool NSURLProtocol::registerClass(NSURLProtocolClassRef protocolClass) {
    if (!protocolClass)
        return false;
    std::lock_guard lock(registeredProtocolsMutex);
    auto& classes = registeredProtocols();
    // Removing the class first keeps it in the list once and moves it to the front: registering B
    // over [A, B] gives [B, A].
    classes.erase(std::remove(classes.begin(), classes.end(), protocolClass), classes.end());
    classes.insert(classes.begin(), protocolClass);
    return true;
}

void NSURLProtocol::unregisterClass(NSURLProtocolClassRef protocolClass) {
    std::lock_guard lock(registeredProtocolsMutex);
    auto& classes = registeredProtocols();
    classes.erase(std::remove(classes.begin(), classes.end(), protocolClass), classes.end());
}

std::vector<NSURLProtocolClassRef> NSURLProtocol::registeredClasses() {
    std::lock_guard lock(registeredProtocolsMutex);
    // The copy lets the caller walk the classes without the lock while others register or
    // unregister.
    return registeredProtocols();
}

std::optional<nlohmann::json> NSURLProtocol::propertyForKey(const std::string& key,
                                                            const NSURLRequest& request) {
    auto found = request.properties().find(key);
    if (found == request.properties().end())
        return std::nullopt;
    return *found;
}

void NSURLProtocol::setProperty(nlohmann::json value, const std::string& key, NSMutableURLRequest& request) {
    request.mutableProperties()[key] = std::move(value);
}

void NSURLProtocol::removePropertyForKey(const std::string& key, NSMutableURLRequest& request) {
    request.mutableProperties().erase(key);
}

bool NSURLProtocol::requestIsCacheEquivalent(const NSURLRequest& a, const NSURLRequest& b) {
    // With a URL missing, the pointers are equal only when both are null, so two requests without
    // a URL count as equivalent.
    if (!a.URL() || !b.URL())
        return a.URL() == b.URL();
    return a.URL()->isEqual(*b.URL());
}
