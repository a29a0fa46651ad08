#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <OS.h>

#include "InstalledManualClock.h"
#include "WaitableLog.h"

namespace {

constexpr bigtime_t kTwoDaysSlider = 168000000000LL;  // 2800 minutes
constexpr bigtime_t kOneMinute = 60000000LL;

// A spawned thread that waits at a gate, then runs a list of snoozes and
// logs each result.
class Sleeper {
public:
	explicit Sleeper(std::vector<bigtime_t> durations) : fDurations(std::move(durations))
	{
		fThread = spawn_thread(Entry, "sleeper", B_NORMAL_PRIORITY, this);
		resume_thread(fThread);
	}

	~Sleeper() { wait_for_thread(fThread, nullptr); }

	thread_id Thread() const { return fThread; }

	void OpenGate()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fGateOpen = true;
		fGateChanged.notify_all();
	}

	// True once the thread stands at the gate (not sleeping).
	bool WaitAtGate()
	{
		std::unique_lock<std::mutex> lock(fMutex);
		return fGateChanged.wait_for(lock, std::chrono::seconds(20), [&] { return fAtGate; });
	}

	void LeaveGate()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fAtGate = false;
	}

	WaitableLog<status_t> results;

private:
	static status_t Entry(void* data)
	{
		Sleeper* sleeper = static_cast<Sleeper*>(data);
		{
			std::unique_lock<std::mutex> lock(sleeper->fMutex);
			sleeper->fAtGate = true;
			sleeper->fGateChanged.notify_all();
			sleeper->fGateChanged.wait(lock, [&] { return sleeper->fGateOpen; });
		}
		for (size_t i = 0; i < sleeper->fDurations.size(); i++) {
			sleeper->results.Add(snooze(sleeper->fDurations[i]));
			if (sleeper->fPauseBetweenSleeps && i + 1 < sleeper->fDurations.size())
				sleeper->WaitAtGateAgain();
		}
		return B_OK;
	}

	void WaitAtGateAgain()
	{
		std::unique_lock<std::mutex> lock(fMutex);
		fGateOpen = false;
		fAtGate = true;
		fGateChanged.notify_all();
		fGateChanged.wait(lock, [&] { return fGateOpen; });
	}

public:
	// Stops at the gate between two sleeps, so a test decides when the next
	// one begins.
	bool fPauseBetweenSleeps = false;

private:
	std::vector<bigtime_t> fDurations;
	thread_id fThread;
	std::mutex fMutex;
	std::condition_variable fGateChanged;
	bool fAtGate = false;
	bool fGateOpen = false;
};

}  // namespace

TEST(SnoozeTest, LongSleepIsObservedAndEndsAtOnceOnAWakeUp)
{
	InstalledManualClock clock;
	Sleeper sleeper({kTwoDaysSlider});
	sleeper.OpenGate();

	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 1));
	std::vector<BPrivate::ManualClock::SleepRequest> requests = clock.SleepRequests(
		sleeper.Thread());
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].duration, kTwoDaysSlider);

	ASSERT_EQ(send_signal(sleeper.Thread(), SIGCONT), B_OK);
	ASSERT_TRUE(sleeper.results.WaitForCount(1));
	EXPECT_EQ(sleeper.results.Values()[0], B_INTERRUPTED);
	EXPECT_EQ(system_time(), requests[0].deadline - kTwoDaysSlider);
}

TEST(SnoozeTest, SleepRunsOutWhenTheClockPassesItsDeadline)
{
	InstalledManualClock clock;
	Sleeper sleeper({kOneMinute});
	sleeper.OpenGate();
	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 1));

	clock.Advance(kOneMinute - 1);
	EXPECT_EQ(sleeper.results.Count(), 0u);
	clock.Advance(1);
	ASSERT_TRUE(sleeper.results.WaitForCount(1));
	EXPECT_EQ(sleeper.results.Values()[0], B_OK);
}

TEST(SnoozeTest, WakeUpOutsideASleepLeavesNothingBehind)
{
	InstalledManualClock clock;
	Sleeper sleeper({kOneMinute});
	ASSERT_TRUE(sleeper.WaitAtGate());

	// The thread is running (at the gate), not sleeping.
	ASSERT_EQ(send_signal(sleeper.Thread(), SIGCONT), B_OK);
	ASSERT_EQ(send_signal(sleeper.Thread(), SIGCONT), B_OK);
	sleeper.OpenGate();

	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 1));
	clock.Advance(kOneMinute);
	ASSERT_TRUE(sleeper.results.WaitForCount(1));
	// An early wake-up would have ended the sleep with B_INTERRUPTED.
	EXPECT_EQ(sleeper.results.Values()[0], B_OK);
}

TEST(SnoozeTest, SeveralWakeUpsDuringOneSleepCountAsOne)
{
	InstalledManualClock clock;
	Sleeper sleeper({kTwoDaysSlider, kOneMinute});
	sleeper.fPauseBetweenSleeps = true;
	ASSERT_TRUE(sleeper.WaitAtGate());
	sleeper.LeaveGate();
	sleeper.OpenGate();
	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 1));

	// The first wake-up ends the sleep; the thread then waits at the gate, so
	// the others land either in that sleep or while it is not sleeping, and
	// neither may shorten the next sleep.
	for (int i = 0; i < 3; i++)
		ASSERT_EQ(send_signal(sleeper.Thread(), SIGCONT), B_OK);
	ASSERT_TRUE(sleeper.WaitAtGate());
	sleeper.OpenGate();

	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 2));
	EXPECT_EQ(clock.SleepRequests(sleeper.Thread())[1].duration, kOneMinute);
	clock.Advance(kOneMinute);
	ASSERT_TRUE(sleeper.results.WaitForCount(2));
	EXPECT_EQ(sleeper.results.Values(), (std::vector<status_t>{B_INTERRUPTED, B_OK}));
}

TEST(SnoozeTest, OtherSignalsAndEmptySleepsHaveNoEffect)
{
	InstalledManualClock clock;
	Sleeper sleeper({kOneMinute, 0, -5});
	sleeper.OpenGate();
	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 1));

	EXPECT_EQ(send_signal(sleeper.Thread(), 1), B_OK);
	EXPECT_EQ(send_signal(sleeper.Thread(), 1000), B_BAD_VALUE);
	clock.Advance(kOneMinute);
	ASSERT_TRUE(sleeper.results.WaitForCount(3));
	EXPECT_EQ(sleeper.results.Values(), (std::vector<status_t>{B_OK, B_OK, B_OK}));
	// Zero and negative durations return at once without a sleep.
	EXPECT_EQ(clock.CountSleepRequests(sleeper.Thread()), 1);
}

TEST(SnoozeTest, SystemClockSleepEndsOnAWakeUp)
{
	// An endless sleep on the real clock; wake-ups before the sleep began are
	// dropped, so the test repeats them until one lands.
	Sleeper sleeper({B_INFINITE_TIMEOUT});
	sleeper.OpenGate();
	auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (sleeper.results.Count() == 0 && std::chrono::steady_clock::now() < giveUp) {
		send_signal(sleeper.Thread(), SIGCONT);
		sleeper.results.WaitForCount(1, std::chrono::milliseconds(1));
	}
	ASSERT_EQ(sleeper.results.Count(), 1u);
	EXPECT_EQ(sleeper.results.Values()[0], B_INTERRUPTED);
}

TEST(SnoozeTest, WakeThreadIsKeptForTheNextSleepAndEndsOneSleepOnly)
{
	InstalledManualClock clock;
	Sleeper sleeper({kTwoDaysSlider, kTwoDaysSlider, kOneMinute});
	sleeper.fPauseBetweenSleeps = true;
	ASSERT_TRUE(sleeper.WaitAtGate());

	// Sent while the thread runs: the first sleep ends at once, unrecorded,
	// and the second wake-up counts with the first.
	ASSERT_EQ(wake_thread(sleeper.Thread()), B_OK);
	ASSERT_EQ(wake_thread(sleeper.Thread()), B_OK);
	sleeper.LeaveGate();
	sleeper.OpenGate();
	ASSERT_TRUE(sleeper.WaitAtGate());
	EXPECT_EQ(clock.CountSleepRequests(sleeper.Thread()), 0);

	// Sent during a sleep: it ends that sleep, and only that one.
	sleeper.LeaveGate();
	sleeper.OpenGate();
	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 1));
	ASSERT_EQ(wake_thread(sleeper.Thread()), B_OK);
	ASSERT_TRUE(sleeper.WaitAtGate());
	sleeper.OpenGate();
	ASSERT_TRUE(clock.WaitForSleep(sleeper.Thread(), 2));
	clock.Advance(kOneMinute);
	ASSERT_TRUE(sleeper.results.WaitForCount(3));
	// B_OK throughout: unlike SIGCONT, wake_thread is not an interruption.
	EXPECT_EQ(sleeper.results.Values(), (std::vector<status_t>{B_OK, B_OK, B_OK}));
	EXPECT_EQ(wake_thread(-5), B_BAD_THREAD_ID);
}

TEST(SnoozeTest, SystemClockSleepEndsOnAKeptWakeUp)
{
	// No repetition needed: a wake-up before the sleep began is kept.
	Sleeper sleeper({B_INFINITE_TIMEOUT});
	ASSERT_EQ(wake_thread(sleeper.Thread()), B_OK);
	sleeper.OpenGate();
	ASSERT_TRUE(sleeper.results.WaitForCount(1));
	EXPECT_EQ(sleeper.results.Values()[0], B_OK);
}

TEST(SnoozeTest, SystemTimeIsBootTimeMicroseconds)
{
	// Boot time goes on during a suspend, so a sleep that fell due then ends
	// at the resume; monotonic time would stand still.
	auto bootTime = [] {
		timespec now;
		clock_gettime(CLOCK_BOOTTIME, &now);
		return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
	};
	bigtime_t bootBefore = bootTime();
	bigtime_t before = system_time();
	snooze(2000);
	bigtime_t after = system_time();
	bigtime_t bootAfter = bootTime();
	EXPECT_GE(after - before, 2000);
	EXPECT_GE(before, bootBefore);
	EXPECT_LE(after, bootAfter);
}
