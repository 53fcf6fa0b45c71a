#pragma once

#include <functional>

// The platform's process-wide stand-ins (the notification centre, ...) as a test process
// makes them new between its cases, so that each case meets them as a process of its own
// would.
namespace PlatformStandIns {

// How a stand-in is made new; registered beside it, at static initialisation.
void registerReset(std::function<void()> reset);
// On the main thread, between cases: makes every registered stand-in new.
void resetAll();
// On the main thread, between cases: drops, unrun, the work waiting on the main queue and
// the timed work not yet due. As none of a case's work outlived its process when each had
// one, none of it may run in the next case of a shared process.
void discardPendingWork();

}  // namespace PlatformStandIns
