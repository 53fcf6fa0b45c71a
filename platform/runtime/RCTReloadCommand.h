#pragma once

#include <memory>

// Objects that want to hear of a reload before the host throws its instance away (a
// loader that must load its extra bundles again, for one). Listeners are held weakly;
// registering one twice keeps one entry. Any thread: a listener hears the reload on the
// thread that asked for it.
class RCTReloadListener {
public:
    virtual ~RCTReloadListener() = default;
    virtual void didReceiveReloadCommand() = 0;
};

void RCTRegisterReloadCommandListener(const std::shared_ptr<RCTReloadListener>& listener);
// Tells every live listener, in the order they registered. RCTHost::reload calls it.
void RCTTriggerReloadCommandListeners();
