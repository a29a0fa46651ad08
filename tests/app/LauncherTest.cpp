// The program's command line as the desktop entries and a user use it: the
// options that only print, "--settings" with and without a running instance
// and a display, "--quit" and "--status" without an instance, "--quit" with
// one, and a second plain start.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <Archivable.h>
#include <Deskbar.h>
#include <HeadlessDriver.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include "AppIdentity.h"
#include "ApplicationThread.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "FakeJournal.h"
#include "ScopedEnv.h"
#include "ShelfView.h"
#include "TempSettingsDir.h"
#include "ZephlyApp.h"

namespace {

const char* const kSettingsTitle = "Zephly Client Settings";
const std::string kUsageStart =
	"Usage: zephly [--settings | --status | --quit | --help | --version]\n";
const std::string kNotRunning = "zephly: Zephly Updater is not running\n";

struct ProgramRun {
	int status = -1;
	std::string output;
	std::string errors;
};

ProgramRun
RunProgram(const std::vector<std::string>& arguments, bool inJournal = false)
{
	ChildProcess program;
	ProgramRun run;
	const FakeJournalStart start = inJournal ? under_fake_journal(ZEPHLY_PATH, arguments)
											 : FakeJournalStart{ZEPHLY_PATH, arguments};
	if (!program.Start(start.program, start.arguments))
		return run;
	run.status = program.Wait();
	run.output = program.Output();
	run.errors = program.Errors();
	return run;
}

class Launcher : public ::testing::Test {
protected:
	void SetUp() override { BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate); }

	void StartInstance(bool showSettings)
	{
		fAppThread.Start(nullptr, [showSettings] { return new ZephlyApp(showSettings); });
		ASSERT_EQ(fAppThread.Barrier(), B_OK);
		fDriver.emplace();
		ASSERT_EQ(fDriver->InitCheck(), B_OK);
	}

	bool SettingsShown()
	{
		BPrivate::WindowSnapshot shown;
		return fDriver->WaitForWindow(kSettingsTitle, &shown);
	}

	// The children use the headless display and this test's settings.
	ScopedEnv fDisplay{"ZEPHLY_DISPLAY", "headless"};
	TempSettingsDir fSettingsDir;
	ApplicationThread<ZephlyApp> fAppThread;
	std::optional<BPrivate::HeadlessDriver> fDriver;
};

}  // namespace

TEST_F(Launcher, OptionsThatOnlyPrint)
{
	struct Case {
		std::vector<std::string> arguments;
		int status;
		std::string outputStart;  // "" for no output at all
		std::string errorsPart;   // "" for no errors at all
	};
	const Case cases[] = {
		{{"--help"}, 0, kUsageStart, ""},
		{{"-h"}, 0, kUsageStart, ""},
		// The release the build names, as the tools and the packages do.
		{{"--version"}, 0, "zephly (Zephly Updater) " ZEPHLY_VERSION "\n", ""},
		{{"--version", "--help"}, 0, kUsageStart, ""},
		{{"--bogus"}, 2, "", "unrecognized option '--bogus'"},
		{{"-x"}, 2, "", "invalid option -- 'x'"},
		{{"now"}, 2, "", "unexpected argument 'now'"},
		{{"--status", "--quit"}, 2, "", "--status, --quit and --settings exclude each other"},
		{{"--quit", "--settings"}, 2, "", "--status, --quit and --settings exclude each other"},
		{{"--settings", "--status"}, 2, "", "--status, --quit and --settings exclude each other"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.arguments[0]);
		ProgramRun run = RunProgram(entry.arguments);
		EXPECT_EQ(run.status, entry.status);
		if (entry.outputStart.empty())
			EXPECT_EQ(run.output, "");
		else
			EXPECT_EQ(run.output.rfind(entry.outputStart, 0), 0U) << run.output;
		if (entry.errorsPart.empty()) {
			EXPECT_EQ(run.errors, "");
		} else {
			EXPECT_NE(run.errors.find(entry.errorsPart), std::string::npos) << run.errors;
			// The usage follows the complaint, on standard error.
			EXPECT_NE(run.errors.find(kUsageStart), std::string::npos) << run.errors;
		}
	}
	// None of them started the program.
	EXPECT_FALSE(be_roster->IsRunning(kAppSignature));
}

TEST_F(Launcher, TheHelpNamesEveryVariableAndFileTheProgramReads)
{
	// What the program, its display and its roster read from the environment,
	// and the files it keeps.
	const char* const read[] = {"ZEPHLY_DISPLAY", "ZEPHLY_DISPLAY_MODULE", "ZEPHLY_TRAY_WAIT_MS",
		"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME",
		"QT_QPA_PLATFORM", "Zephly_Client_Settings", "$XDG_RUNTIME_DIR/zephly/", "~/.cache/zephly/",
		"zephly_display_qt.so"};
	ProgramRun run = RunProgram({"--help"});
	EXPECT_EQ(run.status, 0);
	for (const char* name : read)
		EXPECT_NE(run.output.find(name), std::string::npos) << name << " in:\n" << run.output;
	// It fits a terminal of 80 columns.
	std::istringstream lines(run.output);
	for (std::string line; std::getline(lines, line);)
		EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(Launcher, SettingsOfTheRunningInstanceAndASecondPlainStart)
{
	StartInstance(false);
	ProgramRun plain = RunProgram({});
	EXPECT_EQ(plain.status, 0);
	// In the user's words, with the way to the window, not the signature.
	EXPECT_EQ(plain.errors,
		"zephly: Zephly Updater is already running; zephly --settings shows its window\n");
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	EXPECT_TRUE(fDriver->ShownWindows().empty());

	ProgramRun settings = RunProgram({"--settings"});
	EXPECT_EQ(settings.status, 0);
	EXPECT_EQ(settings.errors, "");
	EXPECT_EQ(settings.output, "");
	EXPECT_TRUE(SettingsShown());
	fAppThread.Stop();
}

TEST_F(Launcher, SettingsWithoutAnInstanceStartsTheProgramShowingIt)
{
	// In this process: the application started for "--settings" shows the
	// window as its loop starts.
	StartInstance(true);
	EXPECT_TRUE(SettingsShown());
	fAppThread.Stop();
	ASSERT_FALSE(be_roster->IsRunning(kAppSignature));

	// The program itself, where no display can show the window: it says so
	// and starts nothing, as the window would reach nobody.
	ProgramRun headless = RunProgram({"--settings"});
	EXPECT_EQ(headless.status, 1);
	EXPECT_EQ(headless.output, "");
	EXPECT_EQ(headless.errors,
		"zephly: no display can show the settings window (no desktop, or ZEPHLY_DISPLAY=headless);"
		" start zephly on a desktop, or change the hosts with zephly-hosts\n");
	EXPECT_FALSE(be_roster->IsRunning(kAppSignature));
	// With no hosts, what a start without a desktop says is not said here.
	EXPECT_EQ(headless.errors.find("zephly-hosts add"), std::string::npos);

#if ZEPHLY_QT_DISPLAY_BUILT
	// On a desktop (Qt's offscreen one) it becomes the running instance.
	ScopedEnv qt("ZEPHLY_DISPLAY", "qt");
	ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
	// No tray comes there: the loop need not wait for one.
	ScopedEnv trayWait("ZEPHLY_TRAY_WAIT_MS", "0");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {"--settings"}));
	ASSERT_TRUE(eventually([] { return be_roster->IsRunning(kAppSignature); }));
	BMessage quit(B_QUIT_REQUESTED);
	EXPECT_EQ(BMessenger(kAppSignature).SendMessage(&quit), B_OK);
	EXPECT_EQ(program.Wait(), 0);
	// Qt's own offscreen notes aside, nothing of the program's.
	EXPECT_EQ(program.Errors().find("zephly:"), std::string::npos) << program.Errors();
#endif
}

TEST_F(Launcher, StatusAndQuitWithNothingRunningSaySoAndStartNothing)
{
	for (const char* option : {"--status", "--quit"}) {
		SCOPED_TRACE(option);
		ProgramRun run = RunProgram({option});
		EXPECT_EQ(run.status, 1);
		EXPECT_EQ(run.output, "");
		EXPECT_EQ(run.errors, kNotRunning);
		EXPECT_FALSE(be_roster->IsRunning(kAppSignature));
	}
}

TEST_F(Launcher, QuitEndsTheRunningInstanceAsTheTrayMenuDoes)
{
	StartInstance(false);
	ASSERT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));
	ProgramRun quit = RunProgram({"--quit"});
	// Else the instance runs on, and the fixture ends it.
	ASSERT_EQ(quit.status, 0) << quit.errors;
	EXPECT_EQ(quit.output, "");
	EXPECT_EQ(quit.errors, "");
	// The quit request's path: the loop ends, the tray item and the socket
	// go with it.
	fAppThread.Join();
	EXPECT_TRUE(fAppThread.RunReturned());
	EXPECT_FALSE(BDeskbar().HasItem(kTrayItemName));
	EXPECT_FALSE(be_roster->IsRunning(kAppSignature));
	EXPECT_EQ(RunProgram({"--quit"}).status, 1);
}

TEST_F(Launcher, UnderTheJournalEachLineCarriesItsPriorityAndStdoutStaysAsItIs)
{
	struct Case {
		std::vector<std::string> arguments;
		bool running;  // with an instance running
		int status;
		std::string errors;
	};
	const Case cases[] = {
		{{"--status"}, false, 1, "<3>" + kNotRunning},
		{{"--settings"}, false, 1,
			"<3>zephly: no display can show the settings window (no desktop, or "
			"ZEPHLY_DISPLAY=headless); start zephly on a desktop, or change the hosts with "
			"zephly-hosts\n"},
		{{"now"}, false, 2,
			std::string("<3>") + ZEPHLY_PATH + ": unexpected argument 'now'\n<3>" + kUsageStart},
		{{"--help"}, false, 0, ""},
		{{}, true, 0,
			"<5>zephly: Zephly Updater is already running; zephly --settings shows its window\n"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.arguments.empty() ? "(none)" : entry.arguments[0]);
		if (entry.running)
			StartInstance(false);
		ProgramRun plain = RunProgram(entry.arguments);
		ProgramRun journal = RunProgram(entry.arguments, true);
		EXPECT_EQ(journal.status, entry.status);
		EXPECT_EQ(journal.output, plain.output);
		EXPECT_EQ(journal.errors.rfind(entry.errors, 0), 0u) << journal.errors;
		if (entry.errors.empty()) {
			EXPECT_EQ(journal.errors, "");
		}
		// Every line, and only the prefix, differs from the plain run's.
		std::istringstream journalLines(journal.errors);
		std::istringstream plainLines(plain.errors);
		std::string journalLine;
		std::string plainLine;
		while (std::getline(journalLines, journalLine)) {
			ASSERT_TRUE(std::getline(plainLines, plainLine));
			ASSERT_GE(journalLine.size(), 3u);
			EXPECT_EQ(journalLine.substr(3), plainLine);
		}
		EXPECT_FALSE(std::getline(plainLines, plainLine)) << plainLine;
		if (entry.running)
			fAppThread.Stop();
	}
}
