#include "PrivateSystemClock.h"

#include <chrono>

#include "PrivateMonotonicTime.h"

namespace BPrivate {

namespace {

// A single wait is capped so that deadlines near B_INFINITE_TIMEOUT never
// overflow the library's time points; the loop simply waits again.
constexpr bigtime_t kLongestSingleWait = 365LL * 24 * 3600 * 1000000;

}  // namespace

bigtime_t
SystemClock::Now()
{
	return monotonic_time();
}

void
SystemClock::WaitUntil(const std::shared_ptr<SleepChannel>& channel,
	std::unique_lock<std::mutex>& lock, bigtime_t deadline)
{
	for (;;) {
		if (channel->woken)
			return;
		bigtime_t now = Now();
		if (now >= deadline)
			return;
		bigtime_t wait = deadline - now;
		if (wait > kLongestSingleWait)
			wait = kLongestSingleWait;
		// steady_clock is CLOCK_MONOTONIC on Linux, the same line as Now().
		channel->condition.wait_for(lock, std::chrono::microseconds(wait));
	}
}

}  // namespace BPrivate
