// Private to the platform: the system's monotonic clock. SystemClock is the
// kernel's default clock, waiting on the thread's condition variable.
#ifndef _PRIVATE_SYSTEM_CLOCK_H
#define _PRIVATE_SYSTEM_CLOCK_H

#include <KernelClock.h>

namespace BPrivate {

// CLOCK_MONOTONIC in microseconds. Never replaced by a test clock: it bounds
// waits that the system makes (poll on a socket), which a test clock cannot
// end.
bigtime_t monotonic_time();

class SystemClock : public KernelClock {
public:
	bigtime_t Now() override;
	void WaitUntil(const std::shared_ptr<SleepChannel>& channel,
		std::unique_lock<std::mutex>& lock, bigtime_t deadline) override;
};

}	// namespace BPrivate

#endif
