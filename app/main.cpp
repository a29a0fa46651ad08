#include <Application.h>
#include <Archivable.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>
#include <StderrLine.h>

#include <getopt.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppIdentity.h"
#include "ShelfView.h"
#include "StatusReport.h"
#include "ZephlyApp.h"

#ifndef ZEPHLY_VERSION
#error "ZEPHLY_VERSION must be defined by the build"
#endif

namespace {

const char* const kUsage =
	"Usage: zephly [--settings | --status | --quit | --help | --version]\n"
	"Keeps a dynamic-DNS service told of this machine's address, from the tray.\n"
	"\n"
	"  -s, --settings  show the settings window: the running program's, or start\n"
	"                  the program and show it (exit status 1 without a display)\n"
	"      --status    print each host of the running program, in list order: its\n"
	"                  last result, when it came (local time) and its address\n"
	"      --quit      end the running program, as the tray menu's Quit does\n"
	"  -h, --help      print this help and exit\n"
	"  -V, --version   print the version and exit\n"
	"\n"
	"Without an option the program starts in the tray; while it runs, a second\n"
	"start says so on standard error and ends. --status and --quit start nothing:\n"
	"without a running program they say so and exit with status 1.\n"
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
// Nor one that does not answer within this time: the answer is made at
// once, under the settings window's lock, which no exchange holds.
const bigtime_t kStatusTimeout = 10000000;

const char* const kNotRunning = "zephly: Zephly Updater is not running";

enum class Launch {
	kRun,
	kShowSettings,
	kStatus,
	kQuit,
	kHelp,
	kVersion,
	kUsageError,
};

// Long options without a short one.
enum : int {
	kStatusOption = 0x100,
	kQuitOption,
};

Launch
ParseOptions(int argc, char** argv)
{
	static const option kOptions[] = {
		{"settings", no_argument, nullptr, 's'},
		{"status", no_argument, nullptr, kStatusOption},
		{"quit", no_argument, nullptr, kQuitOption},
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
				if (launch == Launch::kStatus || launch == Launch::kQuit) {
					write_stderr_linef(LinePriority::kError,
						"%s: --status, --quit and --settings exclude each other", argv[0]);
					return Launch::kUsageError;
				}
				if (launch == Launch::kRun)
					launch = Launch::kShowSettings;
				break;
			case kStatusOption:
			case kQuitOption: {
				// Asking and quitting exclude each other and starting.
				const Launch asked = option == kStatusOption ? Launch::kStatus : Launch::kQuit;
				if (launch == Launch::kRun || launch == asked)
					launch = asked;
				else if (launch != Launch::kVersion) {
					write_stderr_linef(LinePriority::kError,
						"%s: --status, --quit and --settings exclude each other", argv[0]);
					return Launch::kUsageError;
				}
				break;
			}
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
		write_stderr_linef(LinePriority::kError, "%s: unexpected argument '%s'", argv[0],
			argv[optind]);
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

// zephly --status: one line per host of the running instance, on standard
// output; 1 when none runs or its answer cannot be read.
int
PrintStatus()
{
	BMessenger running(kAppSignature, -1, nullptr);
	if (!running.IsValid()) {
		write_stderr_line(LinePriority::kError, kNotRunning);
		return 1;
	}
	BMessage ask(StatusReport::kMsgAsk);
	BMessage report;
	status_t status = running.SendMessage(&ask, &report, kShowTimeout, kStatusTimeout);
	std::vector<StatusReport::Host> hosts;
	if (status == B_OK)
		status = StatusReport::Read(report, &hosts);
	if (status != B_OK) {
		write_stderr_linef(LinePriority::kError,
			"zephly: Zephly Updater did not tell its status (%s)", std::strerror(status));
		return 1;
	}
	if (hosts.empty()) {
		write_stderr_line(LinePriority::kNotice,
			"zephly: Zephly Updater has no hosts; zephly-hosts add adds one");
		return 0;
	}
	std::string lines;
	for (const StatusReport::Host& host : hosts)
		lines += StatusReport::Line(host) + "\n";
	std::fputs(lines.c_str(), stdout);
	return std::fflush(stdout) == 0 ? 0 : 1;
}

// zephly --quit: the tray menu's "Quit", through the same quit request.
int
QuitRunning()
{
	BMessenger running(kAppSignature, -1, nullptr);
	BMessage quit(B_QUIT_REQUESTED);
	if (!running.IsValid()
		|| running.SendMessage(&quit, static_cast<BHandler*>(nullptr), kShowTimeout) != B_OK) {
		write_stderr_line(LinePriority::kError, kNotRunning);
		return 1;
	}
	return 0;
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
	const sigset_t ending = application_quit_signals();
	sigemptyset(&sStartMask);
	int failed = pthread_sigmask(SIG_BLOCK, &ending, &sStartMask);
	if (failed == 0)
		failed = pthread_atfork(nullptr, nullptr, &RestoreStartMask);
	if (failed != 0)
		write_stderr_linef(LinePriority::kWarning, "zephly: setting up the signal mask: %s",
			std::strerror(failed));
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
			write_stderr_line(LinePriority::kError, kUsage);
			return 2;
		case Launch::kStatus:
			return PrintStatus();
		case Launch::kQuit:
			return QuitRunning();
		case Launch::kShowSettings:
			if (ShowRunningSettings())
				return 0;
			// Started for a window nobody could see, the program would only
			// run its updates unasked.
			if (!display_shows_windows()) {
				write_stderr_line(LinePriority::kError,
					"zephly: no display can show the settings window (no desktop, or "
					"ZEPHLY_DISPLAY=headless); start zephly on a desktop, or change the hosts "
					"with zephly-hosts");
				return 1;
			}
			break;
		case Launch::kRun:
			// The platform would name the signature; a user knows the name.
			// (A start in the same moment still meets the platform's word.)
			if (be_roster->IsRunning(kAppSignature)) {
				write_stderr_line(LinePriority::kNotice,
					"zephly: Zephly Updater is already running; zephly --settings shows its "
					"window");
				return 0;
			}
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
		write_stderr_linef(LinePriority::kWarning, "zephly: ignoring SIGPIPE: %s",
			std::strerror(errno));
	// A file-size limit (ulimit -f) that a save would pass makes the write
	// fail, and the store reports it and keeps the old file; by default the
	// signal would end the program with no word.
	if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
		write_stderr_linef(LinePriority::kWarning, "zephly: ignoring SIGXFSZ: %s",
			std::strerror(errno));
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
