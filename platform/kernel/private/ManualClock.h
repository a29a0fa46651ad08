// A clock for tests: time stands still until Advance() moves it, and every
// sleep a thread requests is recorded, so a test can see "thread X asked to
// sleep 168,000,000,000 µs" and then wake it or advance time, without ever
// waiting for real. Install it with BPrivate::set_kernel_clock() before the
// threads under test start sleeping. Not for use outside tests.
#ifndef MANUAL_CLOCK_H
#define MANUAL_CLOCK_H

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <KernelClock.h>

namespace BPrivate {

class ManualClock : public KernelClock {
public:
	struct SleepRequest {
		thread_id thread;
		bigtime_t duration;  // deadline minus the time when the sleep began
		bigtime_t deadline;
	};

	explicit ManualClock(bigtime_t start = 1000000);

	bigtime_t Now() override;
	void WaitUntil(const std::shared_ptr<SleepChannel>& channel, std::unique_lock<std::mutex>& lock,
		bigtime_t deadline) override;

	// Moves time forward and lets every sleeper whose deadline passed return.
	void Advance(bigtime_t microseconds);

	// Every sleep the thread has begun so far, oldest first.
	std::vector<SleepRequest> SleepRequests(thread_id thread) const;
	int32 CountSleepRequests(thread_id thread) const;
	bool IsSleeping(thread_id thread) const;

	// Waits (in real time, at most realTimeout µs) until the thread has begun
	// exactly `count` sleeps and is inside the last of them. Returns false on
	// time-out. Once it returns true, a send_signal() is certain to end that
	// sleep.
	bool WaitForSleep(thread_id thread, int32 count, bigtime_t realTimeout = 20000000);

private:
	struct Sleeper {
		std::shared_ptr<SleepChannel> channel;
		thread_id thread;
	};

	// Lock order: a sleeper's channel mutex, then fMutex. Advance() copies the
	// sleepers and releases fMutex before it takes any channel mutex.
	mutable std::mutex fMutex;
	std::condition_variable fSleepBegan;
	bigtime_t fNow;
	std::vector<Sleeper> fSleepers;
	std::vector<SleepRequest> fHistory;
};

}  // namespace BPrivate

#endif
