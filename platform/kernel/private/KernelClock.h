// The clock behind system_time() and snooze(). The kernel keeps the wake-up
// bookkeeping of every thread (SleepChannel); a clock only tells the time and
// blocks a thread until a deadline or until its channel is woken. Tests swap
// in a ManualClock so that hour-long sleeps can be observed and ended at once.
#ifndef KERNEL_CLOCK_H
#define KERNEL_CLOCK_H

#include <condition_variable>
#include <memory>
#include <mutex>

#include <SupportDefs.h>

namespace BPrivate {

// The wake-up state of one thread. `mutex` guards the flags and the
// descriptors; send_signal sets `woken` (and `signalled`) only while
// `sleeping` is true, so a signal outside a sleep leaves nothing behind, and
// several during one sleep count as one. wake_thread sets `woken` during a
// sleep and `wakePending` outside one, which ends the next sleep at once.
struct SleepChannel {
	SleepChannel() = default;
	SleepChannel(const SleepChannel&) = delete;
	SleepChannel& operator=(const SleepChannel&) = delete;
	~SleepChannel();

	// Sets `woken` and tells the sleeper, whichever way its clock waits.
	void Wake();

	std::mutex mutex;
	std::condition_variable condition;
	bool sleeping = false;
	bool woken = false;
	bool signalled = false;
	bool wakePending = false;
	thread_id thread = -1;
	// The system clock's eventfd (written by Wake) and its boot-time timer,
	// made on the thread's first sleep on that clock; -1 before.
	int wakeFd = -1;
	int timerFd = -1;
};

class KernelClock {
public:
	virtual ~KernelClock() = default;

	// Microseconds on a monotonic time line.
	virtual bigtime_t Now() = 0;

	// Called by the sleeping thread with `lock` holding channel->mutex; returns
	// (with the lock held again) once channel->woken is true or Now() has
	// reached `deadline`. Whoever sets `woken` notifies channel->condition
	// while holding channel->mutex.
	virtual void WaitUntil(const std::shared_ptr<SleepChannel>& channel,
		std::unique_lock<std::mutex>& lock, bigtime_t deadline) = 0;
};

// The clock in use: the system's monotonic clock unless a test installed
// another. Install a clock only while no thread sleeps; the caller keeps it
// alive while installed. nullptr restores the system clock.
KernelClock& kernel_clock();
void set_kernel_clock(KernelClock* clock);

}  // namespace BPrivate

#endif
