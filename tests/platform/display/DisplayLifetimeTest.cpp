// The display's life follows the application object's; its own program,
// since stopping the display would disturb other tests.
#include <gtest/gtest.h>

#include <Application.h>
#include <HeadlessDisplay.h>
#include <HeadlessDriver.h>
#include <RecordingWindow.h>

using BPrivate::HeadlessDisplay;
using BPrivate::HeadlessDriver;

namespace {

const char* kSignature = "application/x-vnd.Zephly-DisplayLifetimeTest";

TEST(DisplayLifetimeTest, StartsWithTheApplicationAndStopsBeforeRunReturns)
{
	BApplication* first = new BApplication(kSignature);
	HeadlessDisplay* display = HeadlessDisplay::Running();
	ASSERT_NE(display, nullptr);
	EXPECT_FALSE(display->IsStopped());
	EXPECT_NE(display->Host(), nullptr);

	first->PostMessage(B_QUIT_REQUESTED);
	first->Run();
	EXPECT_TRUE(display->IsStopped());
	delete first;

	// A new application object brings a fresh display, and windows show on it.
	BApplication* second = new BApplication(kSignature);
	HeadlessDisplay* again = HeadlessDisplay::Running();
	ASSERT_NE(again, nullptr);
	EXPECT_NE(again, display);
	EXPECT_FALSE(again->IsStopped());
	RecordingWindow* window = new RecordingWindow("After restart");
	window->Show();
	HeadlessDriver driver;
	EXPECT_TRUE(driver.WaitForWindow("After restart", nullptr));
	quit_looper(window);
	delete second;
	EXPECT_TRUE(again->IsStopped());
}

}  // namespace
