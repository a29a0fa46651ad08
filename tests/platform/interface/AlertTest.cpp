/*
 * Shows a two-button alert through the headless driver, compares the driver's snapshot of it with
 * what was asked for, then quits it from the program and waits until no alert is open.
 */
#include <gtest/gtest.h>

#include <Alert.h>
#include <HeadlessDriver.h>
#include <QuitLooper.h>

using BPrivate::AlertSnapshot;
using BPrivate::HeadlessDriver;

namespace {

// An alert the program quits before the user answers leaves the screen.
TEST(AlertTest, AnAlertQuitByTheProgramLeavesTheScreen)
{
	HeadlessDriver driver;
	ASSERT_EQ(driver.InitCheck(), B_OK);
	BAlert* alert = new BAlert("Question", "Keep going?", "Stop", "Go", nullptr, B_WIDTH_AS_USUAL,
		B_WARNING_ALERT);
	ASSERT_EQ(alert->Go(nullptr), B_OK);
	ASSERT_TRUE(driver.WaitForAlerts(1));
	AlertSnapshot shown = driver.OpenAlerts().front();
	EXPECT_EQ(shown.title, "Question");
	EXPECT_EQ(shown.text, "Keep going?");
	EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Stop", "Go"}));
	EXPECT_EQ(shown.type, B_WARNING_ALERT);

	quit_looper(alert);
	EXPECT_TRUE(driver.WaitForAlerts(0));
	// The snapshot is a copy and outlives the alert, so its id can still be pressed.
	EXPECT_EQ(driver.PressAlertButton(shown.id, "Go"), B_BAD_VALUE);
}

}  // namespace
