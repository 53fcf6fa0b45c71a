#pragma once

#include <memory>

class CVXCommandsHandler;

// Holds the process-wide command executor that the navigation module calls; empty until
// the navigation object graph is built, replaced when it is built again.
class CVXTurboCommandsHandler {
public:
    static void setSharedInstance(std::shared_ptr<CVXCommandsHandler> handler);
    static std::shared_ptr<CVXCommandsHandler> sharedInstance();
};
