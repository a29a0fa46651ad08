// snooze, send_signal and system_time, through the replaceable kernel clock.
// No POSIX signal is involved: SIGCONT only ends a sleep in progress.
#include <OS.h>

#include <sched.h>

#include <atomic>

#include "PrivateSystemClock.h"
#include "PrivateThreads.h"

namespace BPrivate {

namespace {

std::atomic<KernelClock*> gInstalledClock{nullptr};

KernelClock&
system_clock()
{
	// Never destroyed: threads that end only with the process (the update
	// thread) may be asleep on it while the process exits.
	static SystemClock* clock = new SystemClock;
	return *clock;
}

status_t
sleep_until(KernelClock& clock, bigtime_t deadline)
{
	std::shared_ptr<SleepChannel> channel = current_sleep_channel();
	std::unique_lock<std::mutex> lock(channel->mutex);
	if (channel->wakePending) {
		channel->wakePending = false;
		return B_OK;
	}
	channel->sleeping = true;
	channel->woken = false;
	channel->signalled = false;
	clock.WaitUntil(channel, lock, deadline);
	bool signalled = channel->signalled;
	channel->sleeping = false;
	channel->woken = false;
	channel->signalled = false;
	return signalled ? B_INTERRUPTED : B_OK;
}

}  // namespace

KernelClock&
kernel_clock()
{
	KernelClock* installed = gInstalledClock.load(std::memory_order_acquire);
	return installed != nullptr ? *installed : system_clock();
}

void
set_kernel_clock(KernelClock* clock)
{
	gInstalledClock.store(clock, std::memory_order_release);
}

}  // namespace BPrivate

using namespace BPrivate;

status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0) {
		sched_yield();
		return B_OK;
	}
	KernelClock& clock = kernel_clock();
	bigtime_t now = clock.Now();
	bigtime_t deadline = microseconds > B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT
																 : now + microseconds;
	return sleep_until(clock, deadline);
}

status_t
send_signal(thread_id thread, unsigned int signal)
{
	if (signal > 64)
		return B_BAD_VALUE;
	std::shared_ptr<SleepChannel> channel = sleep_channel_of(thread);
	if (!channel)
		return B_BAD_THREAD_ID;
	if (signal != SIGCONT)
		return B_OK;
	std::lock_guard<std::mutex> guard(channel->mutex);
	// Only a sleep in progress takes the wake-up; outside a sleep it is
	// dropped, and during one a second wake-up finds the first already set.
	if (channel->sleeping) {
		channel->signalled = true;
		channel->Wake();
	}
	return B_OK;
}

status_t
wake_thread(thread_id thread)
{
	std::shared_ptr<SleepChannel> channel = sleep_channel_of(thread);
	if (!channel)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> guard(channel->mutex);
	if (channel->sleeping)
		channel->Wake();
	else
		channel->wakePending = true;
	return B_OK;
}

bigtime_t
system_time()
{
	return kernel_clock().Now();
}
