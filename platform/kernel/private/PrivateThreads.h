// Private to the platform: the kernel kit's per-thread records, shared with
// snooze()/send_signal() and with the app kit's loopers.
#ifndef PRIVATE_THREADS_H
#define PRIVATE_THREADS_H

#include <memory>

#include <KernelClock.h>

namespace BPrivate {

// The calling thread's wake-up channel; a thread not made by spawn_thread is
// given an id and a channel on first use.
std::shared_ptr<SleepChannel> current_sleep_channel();

// The channel of a live thread, or nullptr when there is no such thread.
std::shared_ptr<SleepChannel> sleep_channel_of(thread_id thread);

// Declares that nobody will wait_for_thread() on the calling spawned thread,
// so its record is dropped as soon as it ends (a looper that deleted itself).
void detach_current_thread();

// The niceness a platform priority maps onto: B_NORMAL_PRIORITY and above run
// at 0 (raising needs privileges), lower priorities at up to 19.
int nice_for_priority(int32 priority);

}  // namespace BPrivate

#endif
