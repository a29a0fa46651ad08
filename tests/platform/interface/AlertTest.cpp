/*
 * Follows alerts from the program's side and the display's side at once: a BAlert is opened
 * without waiting for an answer, and a HeadlessDriver reads it back as a snapshot and presses its
 * buttons. Each test waits for the alert count to change before it looks, since the alert reaches
 * the display in its own time.
 */
#include <gtest/gtest.h>

#include <Alert.h>
#include <DisplayConnection.h>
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
	// The null third label makes no button.
	EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Stop", "Go"}));
	EXPECT_EQ(shown.type, B_WARNING_ALERT);

	quit_looper(alert);
	EXPECT_TRUE(driver.WaitForAlerts(0));
	// The id comes from the snapshot taken while the alert was open; once it has gone, a press on
	// it is refused.
	EXPECT_EQ(driver.PressAlertButton(shown.id, "Go"), B_BAD_VALUE);
}

TEST(AlertTest, AnAlertOpensCentredOnTheScreen)
{
	HeadlessDriver driver;
	ASSERT_EQ(driver.InitCheck(), B_OK);
	BAlert* alert = new BAlert(nullptr, "About", "OK");
	BRect bounds = alert->Bounds();
	ASSERT_EQ(alert->Go(nullptr), B_OK);
	ASSERT_TRUE(driver.WaitForAlerts(1));
	AlertSnapshot shown = driver.OpenAlerts().front();
	BRect screen = BPrivate::display_server()->ScreenFrame();
	EXPECT_EQ(shown.frame.Width(), bounds.Width());
	EXPECT_EQ(shown.frame.Height(), bounds.Height());
	// Within half a pixel: an odd width has no middle pixel.
	EXPECT_NEAR((shown.frame.left + shown.frame.right) / 2, (screen.left + screen.right) / 2, 0.5);
	EXPECT_NEAR((shown.frame.top + shown.frame.bottom) / 2, (screen.top + screen.bottom) / 2, 0.5);
	// Compared before the button is pressed, because the answer closes the alert and its pointer
	// must not be used after that.
	EXPECT_EQ(alert->Frame(), shown.frame);
	EXPECT_EQ(driver.PressAlertButton(shown.id, "OK"), B_OK);
	EXPECT_TRUE(driver.WaitForAlerts(0));
}

}  // namespace
