#include <Archivable.h>
#include <Message.h>
#include <Messenger.h>

#include <getopt.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppIdentity.h"
#include "ShelfView.h"
#include "ZephlyApp.h"

#ifndef ZEPHLY_VERSION
#error "ZEPHLY_VERSION must be defined by the build"
#endif

namespace {

const char* const kUsage =
	"Usage: zephly [--settings | --help | --version]\n"
	"Keeps a dynamic-DNS service told of this machine's address, from the tray.\n"
	"\n"
	"  -s, --settings  show the settings window: the running program's, or start\n"
	"                  the program and show it\n"
	"  -h, --help      print this help and exit\n"
	"  -V, --version   print the version and exit\n"
	"\n"
	"Without an option the program starts in the tray; while it runs, a second\n"
	"start says so on standard error and ends.\n"
	"\n"
	"Environment:\n"
	"  ZEPHLY_DISPLAY         headless: run without a display; qt: the desktop, or\n"
	"                         headless with one line on standard error saying why\n"
	"  DISPLAY, WAYLAND_DISPLAY  the desktop; with neither the program runs headless\n"
	"  ZEPHLY_DISPLAY_MODULE  the desktop display module to load instead of the\n"
	"                         installed one\n"
	"  ZEPHLY_TRAY_WAIT_MS    how long to wait for a system tray before saying that\n"
	"                         there is none, in milliseconds (10000, at most 120000)\n"
	"  XDG_CONFIG_HOME        the folder of the settings file (~/.config)\n"
	"  XDG_RUNTIME_DIR        the folder of the program's socket folder\n"
	"  HOME                   the home of the folders above when they are not set\n"
	"  QT_QPA_PLATFORM and the other variables of Qt, on the desktop\n"
	"\n"
	"Files:\n"
	"  $XDG_CONFIG_HOME/Zephly_Client_Settings  the hosts, their passwords and the\n"
	"      update frequency, readable by you only\n"
	"  $XDG_RUNTIME_DIR/zephly/  its socket folder (without XDG_RUNTIME_DIR:\n"
	"      ~/.cache/zephly/roster-HOSTNAME/)\n"
	"  zephly_display_qt.so in lib/<architecture>/zephly/ of the prefix (lib/zephly/\n"
	"      off Debian): the desktop display, loaded only when there is a desktop\n";

// A running instance that does not take the message within this time is
// taken for gone.
const bigtime_t kShowTimeout = 5000000;

enum class Launch {
	kRun,
	kShowSettings,
	kHelp,
	kVersion,
	kUsageError,
};

Launch
ParseOptions(int argc, char** argv)
{
	static const option kOptions[] = {
		{"settings", no_argument, nullptr, 's'},
		{"help", no_argument, nullptr, 'h'},
		{"version", no_argument, nullptr, 'V'},
		{nullptr, 0, nullptr, 0},
	};
	Launch launch = Launch::kRun;
	// getopt_long names a bad option on stderr itself; the usage follows.
	int option;
	while ((option = getopt_long(argc, argv, "shV", kOptions, nullptr)) != -1) {
		switch (option) {
			case 's':
				if (launch == Launch::kRun)
					launch = Launch::kShowSettings;
				break;
			case 'h':
				return Launch::kHelp;
			case 'V':
				if (launch != Launch::kHelp)
					launch = Launch::kVersion;
				break;
			default:
				return Launch::kUsageError;
		}
	}
	if (optind < argc) {
		std::fprintf(stderr, "%s: unexpected argument '%s'\n", argv[0], argv[optind]);
		return Launch::kUsageError;
	}
	return launch;
}

// True when a running instance took the request to show its settings window.
bool
ShowRunningSettings()
{
	BMessenger running(kAppSignature, -1, nullptr);
	if (!running.IsValid())
		return false;
	BMessage show('SHOW');
	return running.SendMessage(&show, static_cast<BHandler*>(nullptr), kShowTimeout) == B_OK;
}

// The signal mask the process started with, for the children it forks.
sigset_t sStartMask;

void
RestoreStartMask()
{
	(void)pthread_sigmask(SIG_SETMASK, &sStartMask, nullptr);
}

// SIGINT, SIGTERM and SIGHUP end the program through the application's quit
// (the tray icon and the roster socket go with it). Blocked from the first
// instruction of main on, one that comes before the application's watcher is
// in place waits for it instead of ending the process where it stands.
// Every thread inherits the mask: none has started yet. A child that a
// library forks (to exec a helper such as a bus daemon) gets the mask the
// process started with, or it could never be ended by SIGTERM.
void
HoldEndingSignals()
{
	sigset_t ending;
	sigemptyset(&ending);
	sigaddset(&ending, SIGINT);
	sigaddset(&ending, SIGTERM);
	sigaddset(&ending, SIGHUP);
	sigemptyset(&sStartMask);
	int failed = pthread_sigmask(SIG_BLOCK, &ending, &sStartMask);
	if (failed == 0)
		failed = pthread_atfork(nullptr, nullptr, &RestoreStartMask);
	if (failed != 0)
		std::fprintf(stderr, "zephly: setting up the signal mask: %s\n", std::strerror(failed));
}

}  // namespace

int
main(int argc, char** argv)
{
	HoldEndingSignals();
	Launch launch = ParseOptions(argc, argv);
	switch (launch) {
		case Launch::kHelp:
			std::fputs(kUsage, stdout);
			return 0;
		case Launch::kVersion:
			std::printf("zephly (%s) %s\n", kAppName, ZEPHLY_VERSION);
			return 0;
		case Launch::kUsageError:
			std::fputs(kUsage, stderr);
			return 2;
		case Launch::kShowSettings:
			if (ShowRunningSettings())
				return 0;
			break;
		case Launch::kRun:
			break;
	}

	// Every line is written at once anyway (the update thread flushes each
	// one). Without a buffer, exit() cannot write a line a second time: its
	// final flush takes no stream lock, and could meet the update thread
	// between its write and the reset of the buffer.
	std::setvbuf(stdout, nullptr, _IONBF, 0);
	// A handful of threads that seldom allocate at the same time share one
	// heap: a heap of its own costs each thread a 64 MB reservation and the
	// faults of its first pages, for no contention worth avoiding.
	mallopt(M_ARENA_MAX, 1);
	// Standard output may be a pipe whose reader went away (zephly | head):
	// a write there is an error to drop, never the end of the program.
	// Set before any thread starts, so it holds for all of them.
	if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR)
		std::perror("zephly: ignoring SIGPIPE");
	// A file-size limit (ulimit -f) that a save would pass makes the write
	// fail, and the store reports it and keeps the old file; by default the
	// signal would end the program with no word.
	if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
		std::perror("zephly: ignoring SIGXFSZ");
	// The tray rebuilds its view by class name, and only classes the
	// executable registered can be rebuilt.
	BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
	ZephlyApp* application = new ZephlyApp(launch == Launch::kShowSettings);
	application->Run();
	// Run has stopped the display and left the roster; the libraries'
	// exit-time destructors are not run. Qt's would free what its D-Bus
	// thread, which is still ending then, uses as it ends: one exit in some
	// hundred with the Qt display died of a corrupted heap.
	std::fflush(nullptr);
	std::_Exit(0);
}
