/*
 * Holds one process-wide cast context behind a mutex: the first call with options creates it, and
 * the registered reset drops it, after which new options are accepted.
 */
#include "platform/kits/CastContext.h"

#include <mutex>

#include "platform/foundation/PlatformStandIns.h"

namespace {

std::mutex castContextMutex;
std::shared_ptr<const CastContext>& sharedCastContext() {
    static auto* context = new std::shared_ptr<const CastContext>();
    return *context;
}

const bool castContextResets = (PlatformStandIns::registerReset([] {
                                    std::lock_guard lock(castContextMutex);
                                    sharedCastContext().reset();
                                }),
                                true);

}  // namespace

void CastContext::setSharedInstanceWithOptions(const CastOptions& options) {
    std::lock_guard lock(castContextMutex);
    // Callers that already hold the context keep their shared_ptr across a reset; the object is
    // const, so they may read it without the lock.
    if (!sharedCastContext())
        sharedCastContext() = std::make_shared<const CastContext>(options);
}

std::shared_ptr<const CastContext> CastContext::sharedInstance() {
    std::lock_guard lock(castContextMutex);
    return sharedCastContext();
}
