// The program's command line as the desktop entries and a user use it: the
// options that only print, "--settings" with and without a running instance,
// and a second plain start.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <Archivable.h>
#include <HeadlessDriver.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include "AppIdentity.h"
#include "ApplicationThread.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "ScopedEnv.h"
#include "ShelfView.h"
#include "TempSettingsDir.h"
#include "ZephlyApp.h"

namespace {

const char* const kSettingsTitle = "Zephly Client Settings";
const std::string kUsageStart = "Usage: zephly [--settings | --help | --version]\n";

struct ProgramRun {
	int status = -1;
	std::string output;
	std::string errors;
};

ProgramRun
RunProgram(const std::vector<std::string>& arguments)
{
	ChildProcess program;
	ProgramRun run;
	if (!program.Start(ZEPHLY_PATH, arguments))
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
	EXPECT_EQ(plain.errors, std::string("zephly: ") + kAppSignature + " is already running\n");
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

	// The program itself: it becomes the running instance.
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {"--settings"}));
	ASSERT_TRUE(eventually([] { return be_roster->IsRunning(kAppSignature); }));
	BMessage quit(B_QUIT_REQUESTED);
	EXPECT_EQ(BMessenger(kAppSignature).SendMessage(&quit), B_OK);
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_EQ(program.Errors(), "");
}
