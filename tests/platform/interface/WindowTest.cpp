/*
 * Drives real windows through a headless display and checks both what reaches the window and what
 * the display then holds. Most tests build windows with open_window, turn the title into a display
 * id with shown_id, inject input through the driver, and call Sync before reading results, because
 * a window handles its input on its own thread. Results come from two sides: the message and quit
 * counts of the recording window, and the snapshot fetched from the driver. Windows are looked up
 * by title, so windows alive at the same time need different titles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <Box.h>
#include <Button.h>
#include <HeadlessDriver.h>
#include <InterfaceDefs.h>
#include <RecordingWindow.h>
#include <Window.h>

#include "KeyBytes.h"

using BPrivate::HeadlessDriver;
using BPrivate::WindowSnapshot;

namespace {

const uint32 kPressed = 'PRSS';
const uint32 kOther = 'OTHR';

// A shown window with one box and two buttons targeting the window; "Go" is
// the default button when asked for.
RecordingWindow*
open_window(const char* title, bool withDefault, window_type type = B_TITLED_WINDOW,
	uint32 flags = 0)
{
	RecordingWindow* window = new RecordingWindow(title, BRect(50, 60, 250, 160), type, flags);
	// The whole view tree is built under the lock and before Show, so the window is complete when
	// the display first shows it.
	window->Lock();
	BBox* box = new BBox(window->Bounds(), "background", B_FOLLOW_ALL_SIDES);
	window->AddChild(box);
	BButton* go = new BButton(BRect(10, 10, 90, 33), "BtnGo", "Go", new BMessage(kPressed));
	BButton* other = new BButton(BRect(100, 10, 190, 33), "BtnOther", "Other",
		new BMessage(kOther));
	box->AddChild(go);
	box->AddChild(other);
	go->SetTarget(window);
	other->SetTarget(window);
	// This comes after AddChild because the default button is a property of the window, which the
	// button only knows once it is attached.
	if (withDefault)
		go->MakeDefault(true);
	window->Unlock();
	window->Show();
	return window;
}

uint32
shown_id(HeadlessDriver& driver, const char* title)
{
	// A function that returns a value cannot use ASSERT, so a failed wait is recorded with the
	// title and the caller goes on with whatever id the snapshot holds.
	WindowSnapshot snapshot;
	EXPECT_TRUE(driver.WaitForWindow(title, &snapshot)) << title;
	return snapshot.id;
}

class WindowTest : public testing::Test {
protected:
	// A fatal failure here makes googletest skip the test body, so no test runs against a driver
	// that did not start.
	void SetUp() override { ASSERT_EQ(driver.InitCheck(), B_OK); }
	HeadlessDriver driver;
};

TEST(WindowLimitsTest, ResizeToIsClampedBySizeLimits)
{
	struct Case {
		float width, height, expectedWidth, expectedHeight;
	};
	// The limits set below are 300 to 630 wide and 160 to 400 high, and each axis is clamped by
	// itself: {299, 401} is one short and one over, giving 300 by 400, while {630, 160} sits on
	// two limits and stays.
	const Case cases[] = {
		{-1, -1, 300, 160},
		{1000, 1000, 630, 400},
		{400, 200, 400, 200},
		{299, 401, 300, 400},
		{630, 160, 630, 160},
	};
	BWindow* window = new BWindow(BRect(10, 40, 320, 200), "Limits", B_TITLED_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL, B_NOT_ZOOMABLE);
	// This window is never shown, so the test needs no driver. The lock taken here is held through
	// to Quit, which must be called on a locked window and also deletes it.
	ASSERT_TRUE(window->Lock());
	window->SetSizeLimits(300, 630, 160, 400);
	BBox* box = new BBox(window->Bounds(), "background", B_FOLLOW_ALL_SIDES);
	window->AddChild(box);
	for (const Case& c : cases) {
		window->ResizeTo(c.width, c.height);
		EXPECT_FLOAT_EQ(window->Bounds().Width(), c.expectedWidth) << c.width;
		EXPECT_FLOAT_EQ(window->Bounds().Height(), c.expectedHeight) << c.height;
		// The box follows all sides, so it must track each clamped size, and resizing must leave
		// the left top corner where it was.
		EXPECT_EQ(box->Frame(), window->Bounds());
		EXPECT_EQ(window->Frame().LeftTop(), BPoint(10, 40));
	}
	float minWidth, maxWidth, minHeight, maxHeight;
	window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	EXPECT_EQ(BRect(minWidth, minHeight, maxWidth, maxHeight), BRect(300, 160, 630, 400));
	window->Quit();
}

TEST_F(WindowTest, EnterInvokesTheDefaultButtonOnly)
{
	RecordingWindow* withDefault = open_window("Enter default", true);
	RecordingWindow* without = open_window("Enter none", false);
	uint32 withId = shown_id(driver, "Enter default");
	uint32 withoutId = shown_id(driver, "Enter none");

	ASSERT_EQ(driver.PressEnter(withId), B_OK);
	ASSERT_EQ(driver.PressEnter(withoutId), B_OK);
	ASSERT_EQ(driver.Sync(withId), B_OK);
	ASSERT_EQ(driver.Sync(withoutId), B_OK);

	EXPECT_EQ(withDefault->Count(kPressed), 1);
	EXPECT_EQ(withDefault->Count(kOther), 0);
	// With no default button and no focus, Enter must produce no message of any code, not merely
	// none of the two buttons' codes.
	EXPECT_EQ(without->Codes().size(), 0u);

	WindowSnapshot snapshot;
	ASSERT_TRUE(driver.GetWindow(withId, &snapshot));
	ASSERT_NE(snapshot.FindView("BtnGo"), nullptr);
	EXPECT_TRUE(snapshot.FindView("BtnGo")->isDefault);
	EXPECT_EQ(snapshot.defaultButton, snapshot.FindView("BtnGo")->id);
	EXPECT_FALSE(snapshot.FindView("BtnOther")->isDefault);

	// A click on the other button sends only its own message.
	ASSERT_EQ(driver.Click(withId, "BtnOther"), B_OK);
	ASSERT_EQ(driver.Sync(withId), B_OK);
	EXPECT_EQ(withDefault->Count(kOther), 1);
	EXPECT_EQ(withDefault->Count(kPressed), 1);

	quit_looper(withDefault);
	quit_looper(without);
}

TEST_F(WindowTest, EnterIsTheDefaultButtonsAndOtherKeysGoWhereTheDisplaysFocusIs)
{
	enum Default { kNoDefault, kGoIsDefault, kGoIsDefaultAndDisabled };
	struct Case {
		const char* focus;  // null: no view has the display's focus
		const char* bytes;
		Default withDefault;
		uint32 flags;
		int32 pressed, other, quitRequests;
	};
	// Enter belongs to the default button wherever the focus is, and a disabled default swallows
	// it instead of passing it to the focused BtnOther. Only without a default does the focused
	// button get Enter. Space goes by focus alone, and Escape asks the window to quit unless it is
	// B_NOT_CLOSABLE.
	const Case cases[] = {
		{nullptr, kEnterKey, kGoIsDefault, 0, 1, 0, 0},
		{"BtnGo", kEnterKey, kGoIsDefault, 0, 1, 0, 0},
		{"BtnOther", kEnterKey, kGoIsDefault, 0, 1, 0, 0},
		{"BtnOther", kEnterKey, kGoIsDefaultAndDisabled, 0, 0, 0, 0},
		{"BtnOther", kEnterKey, kNoDefault, 0, 0, 1, 0},
		{nullptr, kEnterKey, kNoDefault, 0, 0, 0, 0},
		{"BtnOther", kSpaceKey, kGoIsDefault, 0, 0, 1, 0},
		{"BtnGo", kSpaceKey, kGoIsDefault, 0, 1, 0, 0},
		{"BtnOther", kSpaceKey, kNoDefault, 0, 0, 1, 0},
		{"BtnGo", kSpaceKey, kGoIsDefaultAndDisabled, 0, 0, 0, 0},
		{nullptr, kSpaceKey, kGoIsDefault, 0, 0, 0, 0},
		{nullptr, kEscapeKey, kGoIsDefault, 0, 0, 0, 1},
		{"BtnOther", kEscapeKey, kGoIsDefault, 0, 0, 0, 1},
		{"BtnOther", kEscapeKey, kGoIsDefault, B_NOT_CLOSABLE, 0, 0, 0},
	};
	int32 round = 0;
	for (const Case& c : cases) {
		// A title of its own: the last round's window may still be going.
		std::string title = "Keys " + std::to_string(++round);
		SCOPED_TRACE(title + ": " + (c.focus != nullptr ? c.focus : "no focus") + ", key "
			+ std::to_string(c.bytes[0]) + ", default " + std::to_string(c.withDefault) + ", flags "
			+ std::to_string(c.flags));
		RecordingWindow* window = open_window(title.c_str(), c.withDefault != kNoDefault,
			B_TITLED_WINDOW, c.flags);
		// Escape rows ask the window to quit; refusing keeps it alive so that its counters can
		// still be read after the Sync.
		window->fAllowQuit = false;
		if (c.withDefault == kGoIsDefaultAndDisabled) {
			ASSERT_TRUE(window->Lock());
			window->DefaultButton()->SetEnabled(false);
			window->Unlock();
		}
		uint32 id = shown_id(driver, title.c_str());
		if (c.focus != nullptr)
			ASSERT_EQ(driver.PressKeyOn(id, c.focus, c.bytes), B_OK);
		else
			ASSERT_EQ(driver.PressKey(id, c.bytes), B_OK);
		ASSERT_EQ(driver.Sync(id), B_OK);
		EXPECT_EQ(window->Count(kPressed), c.pressed);
		EXPECT_EQ(window->Count(kOther), c.other);
		EXPECT_EQ(window->fQuitRequests.load(), c.quitRequests);
		window->fAllowQuit = true;
		quit_looper(window);
	}
}

TEST_F(WindowTest, ShowOnAShownWindowAsksTheDisplayToBringItBack)
{
	RecordingWindow* window = open_window("Again", false);
	uint32 id = shown_id(driver, "Again");
	WindowSnapshot before;
	ASSERT_TRUE(driver.GetWindow(id, &before));

	window->Show();
	ASSERT_EQ(driver.Sync(id), B_OK);
	WindowSnapshot after;
	ASSERT_TRUE(driver.GetWindow(id, &after));
	EXPECT_TRUE(after.shown);
	// The window was shown already, so it is the higher activation count that tells the display
	// about the second Show.
	EXPECT_GT(after.activation, before.activation);
	// Nothing else about the window changes.
	EXPECT_EQ(after.frame, before.frame);
	EXPECT_EQ(after.showOrder, before.showOrder);

	quit_looper(window);
}

TEST_F(WindowTest, CloseBoxAsksAndOnlyAGrantedQuitDestroysTheWindow)
{
	std::atomic<bool> destroyed{false};
	RecordingWindow* window = open_window("Closing", false);
	window->ReportDestructionTo(&destroyed);
	uint32 id = shown_id(driver, "Closing");

	window->fAllowQuit = false;
	ASSERT_EQ(driver.ClickCloseBox(id), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	EXPECT_EQ(window->fQuitRequests.load(), 1);
	EXPECT_FALSE(destroyed.load());
	WindowSnapshot snapshot;
	ASSERT_TRUE(driver.GetWindow(id, &snapshot));
	EXPECT_TRUE(snapshot.shown);

	window->fAllowQuit = true;
	ASSERT_EQ(driver.ClickCloseBox(id), B_OK);
	// A granted quit leaves no window to answer a Sync, so the test waits for the id to disappear.
	// For the same reason no quit_looper follows.
	EXPECT_TRUE(driver.WaitUntilGone(id));
	EXPECT_TRUE(destroyed.load());
	EXPECT_FALSE(driver.FindWindow("Closing", nullptr));
}

TEST_F(WindowTest, ShownModalWindowBlocksInputToOtherWindows)
{
	RecordingWindow* plain = open_window("Behind", false);
	uint32 plainId = shown_id(driver, "Behind");
	RecordingWindow* modal = open_window("Modal", false, B_MODAL_WINDOW);
	uint32 modalId = shown_id(driver, "Modal");

	ASSERT_EQ(driver.Click(plainId, "BtnGo"), B_OK);
	ASSERT_EQ(driver.ClickCloseBox(plainId), B_OK);
	// The click on the modal window shows that the driver does deliver input, so the zero counts
	// of the window behind it come from the blocking.
	ASSERT_EQ(driver.Click(modalId, "BtnGo"), B_OK);
	ASSERT_EQ(driver.Sync(plainId), B_OK);
	ASSERT_EQ(driver.Sync(modalId), B_OK);
	EXPECT_EQ(plain->Count(kPressed), 0);
	EXPECT_EQ(plain->fQuitRequests.load(), 0);
	EXPECT_EQ(modal->Count(kPressed), 1);

	modal->Hide();
	ASSERT_EQ(driver.Click(plainId, "BtnGo"), B_OK);
	ASSERT_EQ(driver.Sync(plainId), B_OK);
	EXPECT_EQ(plain->Count(kPressed), 1);

	quit_looper(modal);
	quit_looper(plain);
}

TEST_F(WindowTest, UserMovesAndResizesWithinTheWindowsRules)
{
	RecordingWindow* sizable = open_window("Sizable", false);
	RecordingWindow* fixed = open_window("Fixed", false, B_TITLED_WINDOW, B_NOT_RESIZABLE);
	sizable->Lock();
	sizable->SetSizeLimits(150, 300, 80, 200);
	sizable->Unlock();
	uint32 sizableId = shown_id(driver, "Sizable");
	uint32 fixedId = shown_id(driver, "Fixed");

	ASSERT_EQ(driver.ResizeWindow(sizableId, 1000, 90), B_OK);
	ASSERT_EQ(driver.MoveWindow(sizableId, BPoint(5, 7)), B_OK);
	ASSERT_EQ(driver.ResizeWindow(fixedId, 500, 500), B_OK);
	ASSERT_EQ(driver.Sync(sizableId), B_OK);
	ASSERT_EQ(driver.Sync(fixedId), B_OK);

	WindowSnapshot snapshot;
	ASSERT_TRUE(driver.GetWindow(sizableId, &snapshot));
	// The width of 1000 is cut to the limit of 300 and the height of 90 lies within 80 to 200, so
	// from (5, 7) the frame ends at 305 and 97.
	EXPECT_EQ(snapshot.frame, BRect(5, 7, 305, 97));
	ASSERT_NE(snapshot.FindView("background"), nullptr);
	EXPECT_EQ(snapshot.FindView("background")->frame, BRect(0, 0, 300, 90));
	ASSERT_TRUE(driver.GetWindow(fixedId, &snapshot));
	EXPECT_EQ(snapshot.frame, BRect(50, 60, 250, 160));

	quit_looper(sizable);
	quit_looper(fixed);
}

}  // namespace
