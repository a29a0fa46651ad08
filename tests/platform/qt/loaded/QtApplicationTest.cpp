// An application on the Qt display: its Run stops the display, and joins the
// Qt thread, before it returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <Application.h>
#include <DisplayConnection.h>
#include <RecordingWindow.h>

#include "QtTestDriver.h"

namespace {

class WindowApp : public BApplication {
public:
	WindowApp() : BApplication("application/x-vnd.Zephly-QtDisplayTest") {}

	void ReadyToRun() override
	{
		BWindow* window = new RecordingWindow("Application window");
		window->Show();
	}
};

// Runs in a process of its own (the death-test child): the display starts
// with the application and may not start twice in one process.
[[noreturn]] void
run_application_and_check()
{
	QtTestDriver::UseOffscreenQt();
	QtTestDriver qt;
	WindowApp* application = new WindowApp;
	std::thread user([&qt] {
		bool shown = qt.WaitForWindow("Application window") != 0;
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		if (!shown)
			std::_Exit(2);
	});
	application->Run();
	user.join();
	// The Qt thread has ended: the module takes no more work.
	bool stillRunning = qt.OnQt([] {});
	std::_Exit(stillRunning ? 3 : 0);
}

}  // namespace

TEST(QtApplication, RunStopsTheQtDisplayBeforeItReturns)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(run_application_and_check(), testing::ExitedWithCode(0), "");
}
