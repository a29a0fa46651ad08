// Builds the settings window with three hosts against the reference service,
// lets the update thread finish its first pass and fall asleep (for the
// first-run hour), prints "ready <pid>" and then idles until standard input
// closes. benchmarks/idle_wakeups.sh counts the process's context switches
// meanwhile.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <OS.h>

#include "ReferenceService.h"
#include "SettingsLayout.h"
#include "SettingsWindow.h"
#include "SleepRecordingClock.h"
#include "TempSettingsDir.h"

int
main()
{
	ReferenceService service;
	if (!service.Ready()) {
		std::fprintf(stderr, "%s\n", service.Error().c_str());
		return 1;
	}
	TempSettingsDir dir;
	BMessage settings(kSettingsWhat);
	ServiceConfig config;
	for (const char* name : {"one", "two", "three"}) {
		StoredHost host{std::string(name) + "@mail.example", "pw", name, "zephly.example", "",
			false, false};
		SettingsLayout::AppendHost(settings, host);
		config.accounts.push_back({host.login, host.password, "1"});
	}
	service.Configure(config);
	settings.AddInt32(kUpdateDelayKey, 60);
	std::vector<char> bytes(static_cast<size_t>(settings.FlattenedSize()));
	settings.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
	dir.WriteSettingsFile(bytes);

	SleepRecordingClock clock;
	BPrivate::set_kernel_clock(&clock);
	SettingsWindow* window = new SettingsWindow();
	// Shown and closed again, as after a user's visit: its loop thread runs.
	window->Show();
	window->PostMessage(B_QUIT_REQUESTED);
	if (!clock.WaitAsleep(1)) {
		std::fprintf(stderr, "the update thread did not finish its first pass\n");
		return 1;
	}
	std::printf("ready %d\n", static_cast<int>(getpid()));
	std::fflush(stdout);

	char ignored[64];
	while (read(STDIN_FILENO, ignored, sizeof(ignored)) > 0) {
	}

	if (window->Lock())
		window->Quit();
	BPrivate::set_kernel_clock(nullptr);
	return 0;
}
