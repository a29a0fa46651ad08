// Private to the kernel kit: the default clock, the system's monotonic clock
// (PrivateMonotonicTime.h), waiting on the thread's condition variable.
#ifndef PRIVATE_SYSTEM_CLOCK_H
#define PRIVATE_SYSTEM_CLOCK_H

#include <KernelClock.h>

namespace BPrivate {

class SystemClock : public KernelClock {
public:
	bigtime_t Now() override;
	void WaitUntil(const std::shared_ptr<SleepChannel>& channel, std::unique_lock<std::mutex>& lock,
		bigtime_t deadline) override;
};

}  // namespace BPrivate

#endif
