#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Queues in the manner of the phone's dispatch library. The main queue runs on the
// main thread through the main run loop; global queues run on a pool of real threads;
// serial queues run one block at a time, in order, on the pool.
using dispatch_block_t = std::function<void()>;

class DispatchQueue;
using dispatch_queue_t = std::shared_ptr<DispatchQueue>;

enum class dispatch_queue_attr_t { serial, concurrent };
inline constexpr dispatch_queue_attr_t DISPATCH_QUEUE_SERIAL = dispatch_queue_attr_t::serial;
inline constexpr dispatch_queue_attr_t DISPATCH_QUEUE_CONCURRENT = dispatch_queue_attr_t::concurrent;

inline constexpr long DISPATCH_QUEUE_PRIORITY_HIGH = 2;
inline constexpr long DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;
inline constexpr long DISPATCH_QUEUE_PRIORITY_LOW = -2;
inline constexpr long DISPATCH_QUEUE_PRIORITY_BACKGROUND = INT16_MIN;

// Nanoseconds on the platform clock.
using dispatch_time_t = uint64_t;
inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr dispatch_time_t DISPATCH_TIME_FOREVER = ~0ull;
inline constexpr int64_t NSEC_PER_SEC = 1000000000ll;
inline constexpr int64_t NSEC_PER_MSEC = 1000000ll;

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds);
// Seconds from now on the platform clock, as a dispatch time.
dispatch_time_t dispatch_time_after(double seconds);

dispatch_queue_t dispatch_get_main_queue();
dispatch_queue_t dispatch_get_global_queue(long priority = DISPATCH_QUEUE_PRIORITY_DEFAULT, unsigned long flags = 0);
dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr = DISPATCH_QUEUE_SERIAL);
std::string dispatch_queue_get_label(const dispatch_queue_t& queue);

void dispatch_async(const dispatch_queue_t& queue, dispatch_block_t block);
// Runs the block on the queue and waits for it. A block for the main queue sent from
// the main thread, or for a serial queue from inside that queue, runs inline.
void dispatch_sync(const dispatch_queue_t& queue, const dispatch_block_t& block);
void dispatch_after(dispatch_time_t when, const dispatch_queue_t& queue, dispatch_block_t block);

// YES when the calling code runs on the given queue (the main queue: on the main thread).
bool dispatch_is_current_queue(const dispatch_queue_t& queue);

class DispatchGroup;
using dispatch_group_t = std::shared_ptr<DispatchGroup>;
dispatch_group_t dispatch_group_create();
void dispatch_group_enter(const dispatch_group_t& group);
void dispatch_group_leave(const dispatch_group_t& group);
void dispatch_group_async(const dispatch_group_t& group, const dispatch_queue_t& queue, dispatch_block_t block);
// Runs the block on the queue once every member has left (at once when none is in).
void dispatch_group_notify(const dispatch_group_t& group, const dispatch_queue_t& queue, dispatch_block_t block);
// 0 when the group emptied before the timeout, non-zero otherwise.
long dispatch_group_wait(const dispatch_group_t& group, dispatch_time_t timeout);

class DispatchSemaphore;
using dispatch_semaphore_t = std::shared_ptr<DispatchSemaphore>;
dispatch_semaphore_t dispatch_semaphore_create(long value);
long dispatch_semaphore_signal(const dispatch_semaphore_t& semaphore);
// 0 when the semaphore was taken before the timeout, non-zero otherwise.
long dispatch_semaphore_wait(const dispatch_semaphore_t& semaphore, dispatch_time_t timeout);

using dispatch_once_t = std::once_flag;
inline void dispatch_once(dispatch_once_t* predicate, const dispatch_block_t& block) {
    std::call_once(*predicate, block);
}
