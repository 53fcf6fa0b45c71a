/*
 * Builds the one shared manager on first use.
 */
#include "modules/media/BackgroundSessionManager.h"

BackgroundSessionManager& BackgroundSessionManager::sharedInstance() {
    static BackgroundSessionManager manager;
    return manager;
}
