/*
 * Keeps one shared pointer to the command executor behind a mutex, so one thread can replace it
 * while another takes its own owning copy.
 */
#include "navigation/startup/CVXTurboCommandsHandler.h"

#include <mutex>

namespace {
std::mutex mutex;
std::shared_ptr<CVXCommandsHandler>& held() {
    static std::shared_ptr<CVXCommandsHandler> handler;
    return handler;
}
}  // namespace

void CVXTurboCommandsHandler::setSharedInstance(std::shared_ptr<CVXCommandsHandler> handler) {
    std::lock_guard lock(mutex);
    held() = std::move(handler);
}

std::shared_ptr<CVXCommandsHandler> CVXTurboCommandsHandler::sharedInstance() {
    std::lock_guard lock(mutex);
    return held();
}
