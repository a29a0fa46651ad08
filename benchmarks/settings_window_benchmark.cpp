// How quickly a slider move starts a new update pass, and how quickly the
// settings window handles a message while the update thread's exchange is
// blocked on its time limit.
#include <benchmark/benchmark.h>

#include <thread>

#include <HeadlessDriver.h>
#include <OS.h>

#include "ReferenceService.h"
#include "SettingsLayout.h"
#include "SettingsWindow.h"
#include "SleepRecordingClock.h"
#include "TempSettingsDir.h"

namespace {

// Builds the window on a settings file that holds `hosts`, shows it and
// finds its id; the caller has installed its clock.
struct ShownWindow {
	explicit ShownWindow(const std::vector<StoredHost>& hosts)
	{
		BMessage settings(kSettingsWhat);
		for (const StoredHost& host : hosts)
			SettingsLayout::AppendHost(settings, host);
		settings.AddInt32(kUpdateDelayKey, 60);
		std::vector<char> bytes(static_cast<size_t>(settings.FlattenedSize()));
		settings.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
		dir.WriteSettingsFile(bytes);

		window = new SettingsWindow();
		window->Show();
		BPrivate::WindowSnapshot shown;
		driver.WaitForWindow("Zephly Client Settings", &shown);
		id = shown.id;
		driver.Sync(id);
	}

	~ShownWindow()
	{
		if (window->Lock())
			window->Quit();
	}

	TempSettingsDir dir;
	BPrivate::HeadlessDriver driver;
	SettingsWindow* window = nullptr;
	uint32 id = 0;
};

void
BM_SliderMoveStartsTheNextPass(benchmark::State& state)
{
	SleepRecordingClock clock;
	BPrivate::set_kernel_clock(&clock);
	{
		ShownWindow shown({});
		int64 sleep = 1;
		int32 value = 30;
		bigtime_t worst = 0;
		for (auto _ : state) {
			if (!clock.WaitAsleep(sleep)) {
				state.SkipWithError("the update thread did not go to sleep");
				break;
			}
			value = value == 30 ? 31 : 30;
			bigtime_t moved = BPrivate::monotonic_time();
			shown.driver.SetSliderValue(shown.id, "SldDelay", value);
			bigtime_t woke = clock.WaitEnded(sleep);
			if (woke < 0) {
				state.SkipWithError("the slider move did not end the sleep");
				break;
			}
			worst = std::max(worst, woke - moved);
			state.SetIterationTime(static_cast<double>(woke - moved) / 1e6);
			sleep++;
		}
		state.counters["worst_us"] = static_cast<double>(worst);
	}
	BPrivate::set_kernel_clock(nullptr);
}
BENCHMARK(BM_SliderMoveStartsTheNextPass)
	->UseManualTime()
	->Iterations(500)
	->Unit(benchmark::kMicrosecond);

void
BM_MessageWhileAnExchangeIsBlocked(benchmark::State& state)
{
	ReferenceService service;
	if (!service.Ready()) {
		state.SkipWithError(service.Error().c_str());
		return;
	}
	StoredHost host{"bench@mail.example", "pw", "bench", "zephly.example", "", false, false};
	ServiceConfig config;
	config.accounts.push_back({host.login, host.password, "1"});
	config.faults.push_back({"stall", "/update.php"});
	service.Configure(config);

	SleepRecordingClock clock;
	BPrivate::set_kernel_clock(&clock);
	{
		ShownWindow shown({host});
		while (service.Requests().empty())
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		bigtime_t worst = 0;
		int32 row = 0;
		for (auto _ : state) {
			bigtime_t sent = BPrivate::monotonic_time();
			shown.driver.SelectRow(shown.id, "HostList", row);
			shown.driver.Sync(shown.id);
			bigtime_t handled = BPrivate::monotonic_time();
			worst = std::max(worst, handled - sent);
			state.SetIterationTime(static_cast<double>(handled - sent) / 1e6);
		}
		// The figures count only if the exchange was still blocked: no sleep
		// has begun, so the first pass has not ended.
		state.counters["still_blocked"] = clock.Begun() == 0 ? 1 : 0;
		state.counters["worst_us"] = static_cast<double>(worst);
	}
	BPrivate::set_kernel_clock(nullptr);
}
BENCHMARK(BM_MessageWhileAnExchangeIsBlocked)
	->UseManualTime()
	->Iterations(1000)
	->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
