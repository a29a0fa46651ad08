// How fast a snooze ends on send_signal(SIGCONT), and how much processor
// time a thread uses while it sleeps.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <thread>

#include <OS.h>

#include "PrivateMonotonicTime.h"
#include "PrivateThreads.h"

namespace {

// Counts only the calling thread's processor time, so both readings of a difference must be taken
// on the thread being measured. Nanoseconds are cut to whole microseconds: 2 s and 1500 ns give
// 2000001.
bigtime_t
thread_cpu_us()
{
	timespec now;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

// False also covers a thread that has no sleep channel, so a caller can poll this from the moment
// the thread is spawned. The flag is read under the channel's mutex.
bool
is_sleeping(thread_id thread)
{
	std::shared_ptr<BPrivate::SleepChannel> channel = BPrivate::sleep_channel_of(thread);
	if (!channel)
		return false;
	std::lock_guard<std::mutex> guard(channel->mutex);
	return channel->sleeping;
}

// A thread that sleeps without end, again and again, and notes when each
// sleep ended.
struct Sleeper {
	std::atomic<bool> stop{false};
	std::atomic<int64> wakeCount{0};
	std::atomic<bigtime_t> wokeAt{0};

	static status_t Entry(void* data)
	{
		Sleeper* sleeper = static_cast<Sleeper*>(data);
		while (!sleeper->stop) {
			snooze(B_INFINITE_TIMEOUT);
			// The time is stored before the count moves, so a reader that sees the new count also
			// finds the time of that same wake-up.
			sleeper->wokeAt = BPrivate::monotonic_time();
			sleeper->wakeCount++;
		}
		return B_OK;
	}
};

void
BM_WakeUpLatency(benchmark::State& state)
{
	Sleeper sleeper;
	thread_id thread = spawn_thread(Sleeper::Entry, "sleeper", B_NORMAL_PRIORITY, &sleeper);
	resume_thread(thread);
	bigtime_t worst = 0;
	for (auto _ : state) {
		int64 before = sleeper.wakeCount;
		// The signal goes out only once the thread is asleep; otherwise the latency would include
		// its way into the sleep. The count is read before the signal, so the wake-up cannot be
		// missed.
		while (!is_sleeping(thread))
			std::this_thread::yield();
		bigtime_t sent = BPrivate::monotonic_time();
		send_signal(thread, SIGCONT);
		while (sleeper.wakeCount == before)
			std::this_thread::yield();
		bigtime_t latency = sleeper.wokeAt - sent;
		worst = std::max(worst, latency);
		// Manual time is given in seconds: a latency of 50 us is passed as 0.00005.
		state.SetIterationTime((double)latency / 1e6);
	}
	state.counters["worst_us"] = (double)worst;
	sleeper.stop = true;
	int64 last = sleeper.wakeCount;
	while (sleeper.wakeCount == last) {
		send_signal(thread, SIGCONT);
		std::this_thread::yield();
	}
	// The sleeper lives on this function's stack and the thread uses it until it ends.
	wait_for_thread(thread, nullptr);
}
BENCHMARK(BM_WakeUpLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void
BM_ProcessorTimeWhileSleeping(benchmark::State& state)
{
	const bigtime_t sleep = state.range(0);
	double cpuTotal = 0;
	for (auto _ : state) {
		std::atomic<bigtime_t> cpuUsed{0};
		std::thread sleeperThread([&] {
			bigtime_t before = thread_cpu_us();
			snooze(sleep);
			cpuUsed = thread_cpu_us() - before;
		});
		// After the join cpuUsed is final, and the references the lambda captured are no longer in
		// use.
		sleeperThread.join();
		cpuTotal += (double)cpuUsed;
	}
	// The sum is divided by the number of iterations: 30, 40 and 50 us add up to 120 and are shown
	// as 40.
	state.counters["cpu_us_per_sleep"] = benchmark::Counter(cpuTotal,
		benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessorTimeWhileSleeping)
	->Arg(200000)
	->Arg(2000000)
	->Iterations(3)
	->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
