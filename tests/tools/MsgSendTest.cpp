// zephly-msgsend: a message it sends from another process reaches this process's
// application as if posted locally (its "SHOW" opens a window, which the
// headless display then shows); bad what-codes and missing targets are
// refused with a reason.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <Application.h>
#include <HeadlessDriver.h>
#include <Message.h>
#include <RecordingWindow.h>

#include "ChildProcess.h"
#include "RosterFixture.h"
#include "RosterPrograms.h"
#include "ScopedEnv.h"

namespace {

const char* kShowSignature = "application/x-vnd.Test-RosterShow";
const char* kWindowTitle = "Shown by a message from another process";

class ShowingApp : public BApplication {
public:
	ShowingApp() : BApplication(kShowSignature) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'SHOW') {
			if (fWindow == nullptr)
				fWindow = new RecordingWindow(kWindowTitle);
			fWindow->Show();
			return;
		}
		BApplication::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		if (fWindow != nullptr)
			quit_looper(fWindow);
		fWindow = nullptr;
		return true;
	}

private:
	RecordingWindow* fWindow = nullptr;
};

using MsgSendTest = RosterFixture;

}  // namespace


TEST_F(MsgSendTest, ShowOpensAWindowOfTheRunningApplication)
{
	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ShowingApp* app = new ShowingApp;

	int showStatus = -1;
	int quitStatus = -1;
	bool shown = false;
	std::thread user([&] {
		showStatus = run_msgsend({kShowSignature, "SHOW"});
		shown = BPrivate::HeadlessDriver().WaitForWindow(kWindowTitle, nullptr);
		quitStatus = run_msgsend({kShowSignature, "_QRQ"});
		// Whatever went wrong, the loop must end for the test to report it.
		if (quitStatus != 0)
			app->PostMessage(B_QUIT_REQUESTED);
	});
	app->Run();
	user.join();
	delete app;

	EXPECT_EQ(showStatus, 0);
	EXPECT_TRUE(shown);
	EXPECT_EQ(quitStatus, 0);
}


TEST_F(MsgSendTest, RefusesBadCodesAndMissingTargets)
{
	const struct {
		std::vector<std::string> arguments;
		int status;
		const char* says;
	} cases[] = {
		{{kTestAppSignature, "SHOW"}, 1, "no application with signature"},
		{{kTestAppSignature, "SHOWS"}, 2, "\"SHOWS\" is not a four-character what-code"},
		{{kTestAppSignature, "SHO"}, 2, "not a four-character what-code"},
		{{kTestAppSignature, "SHOW", ""}, 2, "not a four-character what-code"},
		{{kTestAppSignature}, 2, "a signature and at least one what-code"},
	};
	for (const auto& test : cases) {
		std::string errors;
		EXPECT_EQ(run_msgsend(test.arguments, &errors), test.status) << errors;
		EXPECT_NE(errors.find(test.says), std::string::npos) << errors;
	}
}
