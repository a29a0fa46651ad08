// Private to the kernel kit: the default clock, the system's boot-time clock
// (monotonic, and counting suspend), waiting on a boot-time timer and the
// thread's eventfd.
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
