#include "PrivateSystemClock.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "PrivateMonotonicTime.h"

namespace BPrivate {

namespace {

// A single wait is capped so that deadlines near B_INFINITE_TIMEOUT stay
// far inside the timer's range; the loop simply waits again.
constexpr bigtime_t kLongestSingleWait = 365LL * 24 * 3600 * 1000000;

// Both descriptors of the channel, made on its first sleep; false when the
// system refuses them, and the wait falls back to the condition variable.
bool
make_descriptors(SleepChannel& channel)
{
	if (channel.wakeFd < 0)
		channel.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (channel.timerFd < 0)
		channel.timerFd = timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
	return channel.wakeFd >= 0 && channel.timerFd >= 0;
}

void
drain(int fd)
{
	uint64_t count;
	while (read(fd, &count, sizeof(count)) == (ssize_t)sizeof(count)) {
	}
}

}  // namespace

bigtime_t
SystemClock::Now()
{
	return boot_time();
}

void
SystemClock::WaitUntil(const std::shared_ptr<SleepChannel>& channel,
	std::unique_lock<std::mutex>& lock, bigtime_t deadline)
{
	bool descriptors = make_descriptors(*channel);
	for (;;) {
		if (channel->woken)
			return;
		bigtime_t now = Now();
		if (now >= deadline)
			return;
		bigtime_t wait = deadline - now;
		if (wait > kLongestSingleWait)
			wait = kLongestSingleWait;
		if (!descriptors) {
			// Monotonic time, which stops during a suspend; the loop checks
			// the boot-time deadline again after each wait.
			channel->condition.wait_for(lock, std::chrono::microseconds(wait));
			continue;
		}
		// An absolute boot-time timer fires at the deadline even when the
		// machine slept through it. The lock is released for the poll: Wake
		// sets `woken` under it and then writes the eventfd, so a wake-up
		// after the check above still ends the poll.
		bigtime_t end = now + wait;
		itimerspec timer{};
		timer.it_value.tv_sec = end / 1000000;
		timer.it_value.tv_nsec = (end % 1000000) * 1000;
		if (timerfd_settime(channel->timerFd, TFD_TIMER_ABSTIME, &timer, nullptr) != 0) {
			channel->condition.wait_for(lock, std::chrono::microseconds(wait));
			continue;
		}
		pollfd fds[2] = {{channel->wakeFd, POLLIN, 0}, {channel->timerFd, POLLIN, 0}};
		lock.unlock();
		int ready = poll(fds, 2, -1);
		int pollError = errno;
		lock.lock();
		if (ready < 0 && pollError != EINTR) {
			channel->condition.wait_for(lock, std::chrono::microseconds(wait));
			continue;
		}
		drain(channel->wakeFd);
		drain(channel->timerFd);
	}
}

}  // namespace BPrivate
