// A system clock that also notes when the update thread ("Update_thread")
// begins and ends each sleep, so that a benchmark can time a wake-up from
// outside the thread.
#ifndef SLEEP_RECORDING_CLOCK_H
#define SLEEP_RECORDING_CLOCK_H

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <KernelClock.h>
#include <OS.h>

#include "PrivateMonotonicTime.h"
#include "PrivateSystemClock.h"

class SleepRecordingClock : public BPrivate::SystemClock {
public:
	void WaitUntil(const std::shared_ptr<BPrivate::SleepChannel>& channel,
		std::unique_lock<std::mutex>& lock, bigtime_t deadline) override
	{
		char name[B_OS_NAME_LENGTH];
		bool watched = get_thread_name(channel->thread, name, sizeof(name)) == B_OK
			&& std::strcmp(name, "Update_thread") == 0;
		if (watched) {
			std::lock_guard<std::mutex> guard(fMutex);
			fBegun++;
		}
		fChanged.notify_all();
		SystemClock::WaitUntil(channel, lock, deadline);
		if (!watched)
			return;
		{
			std::lock_guard<std::mutex> guard(fMutex);
			fEnded++;
			fLastEnd = BPrivate::monotonic_time();
		}
		fChanged.notify_all();
	}

	int64 Begun()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fBegun;
	}

	// Waits until the watched thread is inside sleep number `count`.
	bool WaitAsleep(int64 count, std::chrono::seconds bound = std::chrono::seconds(20))
	{
		std::unique_lock<std::mutex> lock(fMutex);
		return fChanged.wait_for(lock, bound,
			[&] { return fBegun >= count && fEnded == fBegun - 1; });
	}

	// Waits until sleep number `count` has ended; its end time, or -1.
	bigtime_t WaitEnded(int64 count, std::chrono::seconds bound = std::chrono::seconds(20))
	{
		std::unique_lock<std::mutex> lock(fMutex);
		if (!fChanged.wait_for(lock, bound, [&] { return fEnded >= count; }))
			return -1;
		return fLastEnd;
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	int64 fBegun = 0;
	int64 fEnded = 0;
	bigtime_t fLastEnd = 0;
};

#endif
