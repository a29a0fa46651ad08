/*
 * Time that moves only when Advance is called, so sleeps end under the caller's control rather
 * than with real time. WaitUntil records each sleep and blocks on the thread's channel; Advance
 * moves fNow and wakes the sleepers to check their deadlines again. WaitForSleep lets another
 * thread hold off Advance until a sleeper has registered.
 */
#include "ManualClock.h"

#include <algorithm>
#include <chrono>

namespace BPrivate {

ManualClock::ManualClock(bigtime_t start) : fNow(start)
{
}

bigtime_t
ManualClock::Now()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fNow;
}

void
ManualClock::WaitUntil(const std::shared_ptr<SleepChannel>& channel,
	std::unique_lock<std::mutex>& lock, bigtime_t deadline)
{
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fSleepers.push_back({channel, channel->thread});
		// Logged even if the deadline has already passed; at time 1000, a deadline of 1500 gives a
		// duration of 500.
		fHistory.push_back({channel->thread, deadline - fNow, deadline});
	}
	fSleepBegan.notify_all();

	// Advance() notifies under the channel mutex, which this thread holds from
	// the check to the wait, so no advance can slip in between unnoticed.
	while (!channel->woken && Now() < deadline)
		channel->condition.wait(lock);

	std::lock_guard<std::mutex> guard(fMutex);
	fSleepers.erase(std::find_if(fSleepers.begin(), fSleepers.end(),
		[&](const Sleeper& sleeper) { return sleeper.channel == channel; }));
}

void
ManualClock::Advance(bigtime_t microseconds)
{
	// WaitUntil takes fMutex while holding its channel's mutex, so the channels are copied out and
	// notified after fMutex is released; nesting the locks the other way round could deadlock.
	std::vector<std::shared_ptr<SleepChannel>> toNotify;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fNow += microseconds;
		for (const Sleeper& sleeper : fSleepers)
			toNotify.push_back(sleeper.channel);
	}
	for (const std::shared_ptr<SleepChannel>& channel : toNotify) {
		std::lock_guard<std::mutex> guard(channel->mutex);
		channel->condition.notify_all();
	}
}

std::vector<ManualClock::SleepRequest>
ManualClock::SleepRequests(thread_id thread) const
{
	std::lock_guard<std::mutex> guard(fMutex);
	std::vector<SleepRequest> result;
	for (const SleepRequest& request : fHistory) {
		if (request.thread == thread)
			result.push_back(request);
	}
	return result;
}

int32
ManualClock::CountSleepRequests(thread_id thread) const
{
	return (int32)SleepRequests(thread).size();
}

bool
ManualClock::IsSleeping(thread_id thread) const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return std::any_of(fSleepers.begin(), fSleepers.end(),
		[&](const Sleeper& sleeper) { return sleeper.thread == thread; });
}

bool
ManualClock::WaitForSleep(thread_id thread, int32 count, bigtime_t realTimeout)
{
	std::unique_lock<std::mutex> lock(fMutex);
	auto reached = [&] {
		int32 begun = (int32)std::count_if(fHistory.begin(), fHistory.end(),
			[&](const SleepRequest& request) { return request.thread == thread; });
		bool asleep = std::any_of(fSleepers.begin(), fSleepers.end(),
			[&](const Sleeper& sleeper) { return sleeper.thread == thread; });
		// The count covers the thread's sleeps since the clock was made, finished ones included,
		// and must match exactly: with count 2, a third sleep makes this false.
		return begun == count && asleep;
	};
	return fSleepBegan.wait_for(lock, std::chrono::microseconds(realTimeout), reached);
}

}  // namespace BPrivate
