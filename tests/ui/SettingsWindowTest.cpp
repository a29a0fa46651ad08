// The settings window as the user sees it: its controls and where they sit,
// its size limits, the frame it keeps in the settings file, closing, and the
// editor it opens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <InterfaceDefs.h>
#include <ListView.h>
#include <Slider.h>

#include <Alert.h>
#include <PrivateFileSwitches.h>

#include "SettingsWindowHarness.h"
#include "KeyBytes.h"

using BPrivate::ViewKind;
using BPrivate::ViewSnapshot;
using BPrivate::WindowSnapshot;

namespace {

// A view that follows the right and top edges keeps its size and its distance to both. When the
// window grows by 190 x 140, "BtnAddHost" therefore moves from left 192 to left 382 and stays at
// top 8.
const uint32 kTopRight = B_FOLLOW_RIGHT | B_FOLLOW_TOP;
const uint32 kFieldFlags = B_WILL_DRAW | B_NAVIGABLE;

// One row of the layout table: what a view must be, whose child it is, and its frame at two window
// sizes. Checking both sizes tests the resizing mode by its effect as well as by its flag value.
struct ExpectedView {
	const char* name;
	ViewKind kind;
	const char* label;
	// An empty name leaves the parent unchecked, as for "background", which has no named view
	// above it.
	const char* parent;
	uint32 resizingMode;
	uint32 flags;
	BRect frame;     // in the window, for the first-run size
	BRect enlarged;  // in the window, at 500 x 300
};

// The first-run window is 310 x 160; enlarged, 190 wider and 140 higher.
const ExpectedView kLayout[] = {
	{"background", ViewKind::kBox, "", "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS,
		BRect(0, 0, 310, 160), BRect(0, 0, 500, 300)},
	{"HostScroller", ViewKind::kScrollView, "", "background", B_FOLLOW_ALL_SIDES, kFieldFlags,
		BRect(6, 6, 186, 106), BRect(6, 6, 376, 246)},
	{"HostList", ViewKind::kListView, "", "HostScroller", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE, BRect(8, 8, 170, 104), BRect(8, 8, 360, 244)},
	{"BtnAddHost", ViewKind::kButton, "Add Host", "background", kTopRight, kFieldFlags,
		BRect(192, 8, 302, 31), BRect(382, 8, 492, 31)},
	{"BtnEditHost", ViewKind::kButton, "Edit Host", "background", kTopRight, kFieldFlags,
		BRect(192, 39, 302, 62), BRect(382, 39, 492, 62)},
	{"BtnRemHost", ViewKind::kButton, "Remove Host", "background", kTopRight, kFieldFlags,
		BRect(192, 70, 302, 93), BRect(382, 70, 492, 93)},
	{"BtnClose", ViewKind::kButton, "Close", "background", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
		kFieldFlags, BRect(196, 125, 298, 148), BRect(386, 265, 488, 288)},
	{"SldDelay", ViewKind::kSlider, "Update Frequency", "background",
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE,
		BRect(8, 108, 188, 152), BRect(8, 248, 378, 292)},
};

// Looks up each row of the table by name in the snapshot, so a view that the table doesn't list
// goes unnoticed here. A missing view ends this function at once, but the calling test carries on
// with its own checks.
void
ExpectLayout(const WindowSnapshot& shown, bool enlarged)
{
	for (const ExpectedView& expected : kLayout) {
		SCOPED_TRACE(expected.name);
		const ViewSnapshot* view = shown.FindView(expected.name);
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(view->kind, expected.kind);
		EXPECT_EQ(view->label, expected.label);
		EXPECT_EQ(view->resizingMode, expected.resizingMode);
		EXPECT_EQ(view->flags, expected.flags);
		EXPECT_EQ(view->frameInWindow, enlarged ? expected.enlarged : expected.frame);
		// The parent is an index into the snapshot's own views and is negative when there is none,
		// so it must be tested before it is used.
		std::string parent = view->parent >= 0 ? shown.views[view->parent].name : "";
		if (*expected.parent != '\0') {
			EXPECT_EQ(parent, expected.parent);
		}
	}
}

using SettingsWindowTest = SettingsWindowTestBase;

}  // namespace

TEST_F(SettingsWindowTest, EveryControlAtItsPlaceBeforeAndAfterEnlarging)
{
	// No settings are written first, so the window takes its first-run frame: 310 wide from left
	// 10 and 160 high from top 40.
	harness.Open();
	WindowSnapshot shown = harness.Shown();
	EXPECT_EQ(shown.title, kSettingsTitle);
	EXPECT_EQ(shown.frame, BRect(10, 40, 320, 200));
	EXPECT_EQ(shown.look, B_TITLED_WINDOW_LOOK);
	EXPECT_EQ(shown.feel, B_MODAL_APP_WINDOW_FEEL);
	EXPECT_EQ(shown.flags, static_cast<uint32>(B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS));
	EXPECT_EQ(shown.workspaces, B_CURRENT_WORKSPACE);
	// The snapshot gives the default button as a view id, not a name, so it is compared with the
	// id of the button found by name.
	EXPECT_EQ(shown.defaultButton, shown.FindView("BtnClose")->id);
	EXPECT_EQ(shown.FindView("background")->borderStyle, B_PLAIN_BORDER);
	EXPECT_EQ(shown.FindView("HostScroller")->borderStyle, B_FANCY_BORDER);
	EXPECT_EQ(shown.FindView("background")->viewColor, ui_color(B_PANEL_BACKGROUND_COLOR));
	ExpectLayout(shown, false);

	const ViewSnapshot* slider = shown.FindView("SldDelay");
	// The slider counts in minutes: its lowest value is labelled "1 Minute", and a key step of 60
	// is one hour.
	EXPECT_EQ(slider->minValue, 1);
	EXPECT_EQ(slider->maxValue, 2800);
	EXPECT_EQ(slider->minLabel, "1 Minute");
	EXPECT_EQ(slider->maxLabel, "2 Days");
	EXPECT_EQ(slider->hashMarks, B_HASH_MARKS_TOP);
	EXPECT_EQ(slider->hashMarkCount, 48);
	EXPECT_EQ(slider->keyIncrement, 60);
	EXPECT_EQ(slider->thumbStyle, B_BLOCK_THUMB);

	// A vertical bar only.
	int32 bars = 0;
	// The scroll bar has no row in the layout table, so it is found by its kind. Counting the bars
	// also shows that no horizontal one was made.
	for (const ViewSnapshot& view : shown.views) {
		if (view.kind == ViewKind::kScrollBar) {
			bars++;
			EXPECT_EQ(view.orientation, B_VERTICAL);
		}
	}
	EXPECT_EQ(bars, 1);

	// Resizing keeps the left top corner, so the frame ends at 10 + 500 = 510 and 40 + 300 = 340.
	// These are the sizes for which the table's enlarged frames hold.
	ASSERT_EQ(harness.driver.ResizeWindow(harness.windowId, 500, 300), B_OK);
	WindowSnapshot enlarged = harness.Shown();
	EXPECT_EQ(enlarged.frame, BRect(10, 40, 510, 340));
	ExpectLayout(enlarged, true);
}

TEST_F(SettingsWindowTest, SizeStaysWithinItsLimits)
{
	harness.Open();
	WindowSnapshot shown = harness.Shown();
	EXPECT_EQ(shown.minWidth, 300);
	EXPECT_EQ(shown.maxWidth, 630);
	EXPECT_EQ(shown.minHeight, 160);
	EXPECT_EQ(shown.maxHeight, 400);

	struct Case {
		float width, height;
		BRect frame;
	};
	// The requested sizes go to one window in turn. 1000 x 1000 is cut to 630 x 400 and ends at
	// 640, 440; 10 x 10 is raised to 300 x 160 and ends at 310, 200; 450 x 170 passes unchanged.
	const Case cases[] = {
		{1000, 1000, BRect(10, 40, 640, 440)},
		{10, 10, BRect(10, 40, 310, 200)},
		{450, 170, BRect(10, 40, 460, 210)},
	};
	for (const Case& c : cases) {
		ASSERT_EQ(harness.driver.ResizeWindow(harness.windowId, c.width, c.height), B_OK);
		EXPECT_EQ(harness.Shown().frame, c.frame) << c.width << " x " << c.height;
	}
}

TEST_F(SettingsWindowTest, StoredFrameIsRestoredWithinTheLimits)
{
	struct Case {
		const char* what;
		std::optional<BRect> stored;
		BRect frame;
	};
	// Limits change the size and leave the stored corner alone: 1000 x 1000 at 50, 60 becomes 630
	// x 400 and ends at 680, 460. A file without a frame, or with one that isn't finite, gives the
	// smallest size at the origin. That differs from the first-run frame, which needs a missing or
	// unreadable file.
	const Case cases[] = {
		{"within the limits", BRect(100, 120, 500, 370), BRect(100, 120, 500, 370)},
		{"too large", BRect(50, 60, 1050, 1060), BRect(50, 60, 680, 460)},
		{"too small", BRect(5, 5, 15, 15), BRect(5, 5, 305, 165)},
		{"no frame in the file", std::nullopt, BRect(0, 0, 300, 160)},
		{"a frame that is no place", BRect(NAN, 10, INFINITY, 200), BRect(0, 0, 300, 160)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		harness.WriteSettings({{}, c.stored, 60});
		harness.Open();
		WindowSnapshot shown = harness.Shown();
		EXPECT_EQ(shown.frame, c.frame);
		// The controls followed the restored size.
		float dx = c.frame.Width() - 310;
		// The control frames below are those of the 310 x 160 window, so they are shifted by the
		// difference in size. At 300 x 160, dx is -10 and dy is 0, which puts "BtnClose" at 186 to
		// 288.
		float dy = c.frame.Height() - 160;
		EXPECT_EQ(shown.FindView("BtnClose")->frameInWindow,
			BRect(196 + dx, 125 + dy, 298 + dx, 148 + dy));
		EXPECT_EQ(shown.FindView("HostList")->frameInWindow, BRect(8, 8, 170 + dx, 104 + dy));
		// The next case rewrites the settings file and opens a window of its own, so this one has
		// to go first.
		harness.Close();
	}
}

TEST_F(SettingsWindowTest, FirstStartWritesTheDefaults)
{
	struct Case {
		const char* what;
		std::optional<std::vector<char>> file;
	};
	// An empty file counts as a first start and raises no alert. One with bytes that can't be read
	// as settings gets the same defaults, but with an alert.
	const Case cases[] = {
		{"no settings file", std::nullopt},
		{"an empty file", std::vector<char>{}},
		{"a damaged file", std::vector<char>{'n', 'o', 't', ' ', 'a', ' ', 'm', 's', 'g'}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The case before left a file with defaults, which would hide the first start. Removing a
		// file that doesn't exist is no error, so this also works on the first pass.
		std::filesystem::remove(harness.dir.SettingsFile());
		if (c.file)
			harness.dir.WriteSettingsFile(*c.file);
		harness.Open();
		WindowSnapshot shown = harness.Shown();
		EXPECT_EQ(shown.frame, BRect(10, 40, 320, 200));
		EXPECT_EQ(shown.FindView("SldDelay")->value, 60);
		EXPECT_TRUE(harness.Rows().empty());

		BMessage settings = harness.ReadSettings();
		EXPECT_EQ(settings.what, kSettingsWhat);
		EXPECT_EQ(SettingsLayout::ReadWindowFrame(settings), BRect(10, 40, 320, 200));
		EXPECT_EQ(SettingsLayout::ReadUpdateDelay(settings), 60);
		// The two names are the window frame and the update delay. A host would add further names,
		// so this also shows that the defaults hold no host.
		EXPECT_EQ(settings.CountNames(B_ANY_TYPE), 2);
		// The damaged file was kept aside, and the alert says so.
		const bool damaged = c.file && !c.file->empty();
		// Two of the cases expect no alert, and the damaged file expects exactly one.
		ASSERT_TRUE(harness.driver.WaitForAlerts(damaged ? 1 : 0));
		for (const BPrivate::AlertSnapshot& alert : harness.driver.OpenAlerts())
			harness.driver.PressAlertButton(alert.id, "OK");
		// An alert left open would be counted again in the next case.
		EXPECT_TRUE(harness.driver.WaitForAlerts(0));
		harness.Close();
	}
}

TEST_F(SettingsWindowTest, ClosingStoresTheFrameAndHidesAndTheNextWindowComesBackThere)
{
	struct Case {
		const char* how;
		BRect frame;
	};
	// Every size lies within the limits, the third exactly at the largest, 630 x 400, so the
	// stored frame must equal the requested one. The last case repeats the first, which makes the
	// window shrink and move back after having been at its largest.
	const Case cases[] = {
		{"Close", BRect(100, 120, 500, 370)},
		{"close box", BRect(40, 30, 400, 230)},
		{"Enter", BRect(200, 210, 830, 610)},
		{"Close", BRect(100, 120, 500, 370)},
	};
	harness.Open();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.how);
		// The id is read anew on every pass, because the reopening at the end of the loop replaces
		// the window.
		uint32 id = harness.windowId;
		ASSERT_EQ(harness.driver.MoveWindow(id, BPoint(c.frame.left, c.frame.top)), B_OK);
		ASSERT_EQ(harness.driver.ResizeWindow(id, c.frame.Width(), c.frame.Height()), B_OK);
		// The move and the resize have to be handled before the closing input, or an older frame
		// could be the one that is stored.
		ASSERT_EQ(harness.driver.Sync(id), B_OK);
		status_t input;
		if (std::strcmp(c.how, "Close") == 0)
			input = harness.driver.Click(id, "BtnClose");
		else if (std::strcmp(c.how, "close box") == 0)
			input = harness.driver.ClickCloseBox(id);
		else
			input = harness.driver.PressEnter(id);
		ASSERT_EQ(input, B_OK);
		WindowSnapshot closed = harness.Shown();
		// The window still answers with a snapshot after closing: it is hidden, not destroyed, and
		// that is what lets it be shown again below.
		EXPECT_FALSE(closed.shown);
		EXPECT_EQ(SettingsLayout::ReadWindowFrame(harness.ReadSettings()), c.frame);

		// The hidden window lives on and shows again where it was.
		harness.window->Show();
		WindowSnapshot again = harness.Shown();
		EXPECT_TRUE(again.shown);
		EXPECT_EQ(again.frame, c.frame);

		// As does a new window built from the same file.
		harness.Reopen();
		EXPECT_EQ(harness.Shown().frame, c.frame);
	}
}

TEST_F(SettingsWindowTest, EnterIsCloseWhereverTheKeyboardIsAndSpacePressesTheFocusedButton)
{
	struct Case {
		const char* focus;  // the control with the display's keyboard focus
		const char* key;
		bool closes;
		bool opensEditor;
		size_t rowsAfter;
	};
	// Enter closes the window from the list, the slider and even from the other buttons, without
	// pressing them: the row stays and no editor opens. Space presses the focused button instead,
	// so on "BtnRemHost" it removes the one host and leaves 0 rows.
	const Case cases[] = {
		{"BtnAddHost", kEnterKey, true, false, 1},
		{"BtnEditHost", kEnterKey, true, false, 1},
		{"BtnRemHost", kEnterKey, true, false, 1},
		{"BtnClose", kEnterKey, true, false, 1},
		{"HostList", kEnterKey, true, false, 1},
		{"SldDelay", kEnterKey, true, false, 1},
		{"BtnAddHost", kSpaceKey, false, true, 1},
		{"BtnEditHost", kSpaceKey, false, true, 1},
		{"BtnClose", kSpaceKey, true, false, 1},
		{"BtnRemHost", kSpaceKey, false, false, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.focus) + ", " + key_name(c.key));
		// A case may have hidden the window or removed its host, so the next one starts with a new
		// window and a rewritten file.
		harness.Close();
		harness.WriteSettings({{NamedHost("alpha")}, BRect(100, 100, 500, 350), 60});
		harness.Open();
		// Editing and removing need a selected row. Without it, those two buttons would have
		// nothing to act on when Space presses them.
		harness.Select(0);
		ASSERT_EQ(harness.driver.PressKeyOn(harness.windowId, c.focus, c.key), B_OK);
		WindowSnapshot after = harness.Shown();
		EXPECT_EQ(after.shown, !c.closes);
		EXPECT_EQ(harness.Rows().size(), c.rowsAfter);
		if (c.opensEditor) {
			uint32 editorId = harness.WaitForEditor();
			// The editor is ended without saving, so it is out of the way when the next case
			// closes the window.
			harness.FinishEditor(editorId, {}, false, false, false);
		} else {
			EXPECT_FALSE(harness.driver.FindWindow(kEditorTitle, nullptr));
		}
	}
}

TEST_F(SettingsWindowTest, TheSlidersKeysStepAnHourAndStoreTheDelay)
{
	struct Case {
		char key;
		int32 delay;  // the slider's value and the stored delay after the key
	};
	// From the first start's hour; a page is ten hours.
	const Case cases[] = {
		{B_RIGHT_ARROW, 120},
		{B_UP_ARROW, 180},
		{B_LEFT_ARROW, 120},
		{B_PAGE_UP, 720},
		{B_PAGE_DOWN, 120},
		{B_DOWN_ARROW, 60},
		{B_LEFT_ARROW, 1},
		{B_UP_ARROW, 61},
		{B_END, 2800},
		{B_RIGHT_ARROW, 2800},
		{B_PAGE_DOWN, 2200},
		{B_HOME, 1},
	};
	// All keys go to one window, so each expected delay builds on the one before: 120 and a page
	// up give 720. Steps stop at the ends of the range: left from 60 would be 0 and gives 1, so
	// the next step up gives 61, not 60. Right at 2800 stays there, and a page down from it gives
	// 2200.
	harness.Open();
	for (const Case& c : cases) {
		SCOPED_TRACE("key " + std::to_string(c.key));
		// The driver takes a key as a string of bytes, so the single character needs a terminating
		// zero.
		const char key[] = {c.key, '\0'};
		ASSERT_EQ(harness.driver.PressKeyOn(harness.windowId, "SldDelay", key), B_OK);
		EXPECT_EQ(harness.Shown().FindView("SldDelay")->value, c.delay);
		// The delay is in the file after each key, while the window is still open: storing it
		// doesn't wait for closing.
		EXPECT_EQ(SettingsLayout::ReadUpdateDelay(harness.ReadSettings()), c.delay);
	}
}

TEST_F(SettingsWindowTest, EditorOpensCentredOnTheWindow)
{
	// The stored frame fixes the window's centre at 300, 225. Half the editor's size is 100 x
	// 111.5, which gives 200 to 400 across and 113.5 to 336.5 down.
	harness.WriteSettings({{NamedHost("alpha")}, BRect(100, 100, 500, 350), 60});
	harness.Open();

	// 400 x 250 window, 200 x 223 editor.
	const BRect centred(200, 113.5f, 400, 336.5f);
	harness.ClickAndSync("BtnAddHost");
	uint32 editorId = harness.WaitForEditor();
	WindowSnapshot editor;
	ASSERT_TRUE(harness.driver.GetWindow(editorId, &editor));
	EXPECT_EQ(editor.frame, centred);
	EXPECT_EQ(editor.FindView("TxtLogin")->text, "");
	// A request made while an editor is open is ignored, so this one has to end before "Edit Host"
	// is clicked.
	harness.FinishEditor(editorId, {}, false, false, false);

	harness.Select(0);
	harness.ClickAndSync("BtnEditHost");
	editorId = harness.WaitForEditor();
	ASSERT_TRUE(harness.driver.GetWindow(editorId, &editor));
	EXPECT_EQ(editor.frame, centred);
	// Adding started with empty fields; editing fills them from the selected host.
	EXPECT_EQ(editor.FindView("TxtLogin")->text, "alpha@mail.example");
	EXPECT_EQ(editor.FindView("TxtHostname")->text, "alpha");
	harness.FinishEditor(editorId, {}, false, false, false);
}

TEST_F(SettingsWindowTest, SelectingOrInvokingARowOpensNothing)
{
	harness.WriteSettings({{NamedHost("alpha"), NamedHost("beta")}, std::nullopt, 60});
	harness.Open();
	ASSERT_EQ(harness.driver.SelectRow(harness.windowId, "HostList", 1), B_OK);
	ASSERT_EQ(harness.driver.InvokeRow(harness.windowId, "HostList", 1), B_OK);
	WindowSnapshot shown = harness.Shown();
	// The row was selected and stayed so after being invoked, which shows that the input did
	// arrive and still opened nothing.
	EXPECT_EQ(shown.FindView("HostList")->selection, 1);
	EXPECT_FALSE(harness.driver.FindWindow(kEditorTitle, nullptr));
	EXPECT_EQ(harness.StoredHosts().size(), 2u);
}

TEST_F(SettingsWindowTest, DestroyingTheWindowClosesAnOpenEditorFirst)
{
	// Written once for both cases: neither may change the file, so the second starts from the same
	// single host.
	harness.WriteSettings({{NamedHost("alpha")}, std::nullopt, 60});
	struct Case {
		const char* what;
		bool edit;
	};
	for (const Case& c : {Case{"adding", false}, Case{"editing", true}}) {
		SCOPED_TRACE(c.what);
		harness.Open();
		if (c.edit)
			harness.Select(0);
		harness.ClickAndSync(c.edit ? "BtnEditHost" : "BtnAddHost");
		uint32 editorId = harness.WaitForEditor();
		// Typed text gives the editor something unsaved that could wrongly end up in the file.
		ASSERT_EQ(harness.driver.Type(editorId, "TxtLogin", "typed@mail.example"), B_OK);
		ASSERT_EQ(harness.driver.Sync(editorId), B_OK);
		// The settings window goes while its editor is still open, and the editor must go with it.
		harness.Close();
		EXPECT_TRUE(harness.driver.WaitUntilGone(editorId));
		// Nothing the editor held reached the file.
		EXPECT_EQ(harness.StoredHosts(), std::vector<StoredHost>{NamedHost("alpha")});
	}
}

TEST_F(SettingsWindowTest, PostedRequestsForASecondEditorAreIgnored)
{
	harness.WriteSettings({{NamedHost("alpha")}, std::nullopt, 60});
	harness.Open();
	harness.ClickAndSync("BtnAddHost");
	uint32 editorId = harness.WaitForEditor();
	// The editor is modal, so only a program can post these.
	harness.Select(0);
	// With a row selected, neither editing nor removing can be refused for want of a selection;
	// the open editor is the reason left.
	harness.window->PostMessage(SettingsWindow::kMsgAddHost);
	harness.window->PostMessage(SettingsWindow::kMsgEditHost);
	harness.window->PostMessage(SettingsWindow::kMsgRemoveHost);
	ASSERT_EQ(harness.driver.Sync(harness.windowId), B_OK);
	int32 editors = 0;
	// Counted by title over all shown windows, since looking up one window by its title couldn't
	// tell one editor from two.
	for (const WindowSnapshot& shown : harness.driver.ShownWindows())
		editors += shown.title == kEditorTitle ? 1 : 0;
	EXPECT_EQ(editors, 1);

	harness.FinishEditor(editorId, NamedHost("beta"), false, false, true);
	// "alpha" is still there, so the posted removal did nothing, and the editor's save still added
	// its own host after it.
	EXPECT_EQ(harness.StoredHosts(),
		(std::vector<StoredHost>{NamedHost("alpha"), NamedHost("beta")}));
	EXPECT_EQ(harness.Rows(),
		(std::vector<std::string>{"alpha.zephly.example", "beta.zephly.example"}));
}

TEST_F(SettingsWindowTest, AnEditorClosedByItsCloseBoxLeavesNothingPending)
{
	// The close box reports neither save nor cancel; the host it was filling
	// in must not linger (the asan build's leak check sees it) nor reach the
	// file, and the next "Add Host" starts afresh.
	harness.WriteSettings({{NamedHost("alpha")}, std::nullopt, 60});
	harness.Open();
	harness.ClickAndSync("BtnAddHost");
	uint32 editorId = harness.WaitForEditor();
	ASSERT_EQ(harness.driver.Type(editorId, "TxtLogin", "typed@mail.example"), B_OK);
	ASSERT_EQ(harness.driver.ClickCloseBox(editorId), B_OK);
	ASSERT_TRUE(harness.driver.WaitUntilGone(editorId));

	harness.ClickAndSync("BtnAddHost");
	editorId = harness.WaitForEditor();
	WindowSnapshot editor;
	ASSERT_TRUE(harness.driver.GetWindow(editorId, &editor));
	// The second editor shows none of the text typed into the first.
	EXPECT_EQ(editor.FindView("TxtLogin")->text, "");
	harness.FinishEditor(editorId, NamedHost("beta"), false, false, true);
	EXPECT_EQ(harness.StoredHosts(),
		(std::vector<StoredHost>{NamedHost("alpha"), NamedHost("beta")}));
}

// What the store has to say reaches the desktop: the damaged file it kept
// aside, and a failed save, once for a streak of failures.
TEST_F(SettingsWindowTest, AKeptDamagedFileAndAStreakOfFailedSavesEachOpenOneAlert)
{
	// A valid file is written first and then spoiled, so that the damage is a single bit in a file
	// of unchanged length.
	harness.WriteSettings({{NamedHost("a")}, std::nullopt, 30});
	std::vector<char> damaged = harness.dir.ReadSettingsFile();
	damaged[damaged.size() - 2] ^= 1;
	harness.dir.WriteSettingsFile(damaged);
	harness.Open();
	BPrivate::HeadlessDriver& driver = harness.driver;
	ASSERT_TRUE(driver.WaitForAlerts(1));
	BPrivate::AlertSnapshot kept = driver.OpenAlerts()[0];
	EXPECT_NE(kept.text.find("kept in " + harness.dir.SettingsFile() + ".damaged,"),
		std::string::npos)
		<< kept.text;
	EXPECT_EQ(kept.type, B_WARNING_ALERT);
	// The kept copy holds the damaged bytes exactly as they were, not a repaired or rewritten
	// form.
	EXPECT_EQ(harness.dir.ReadFile(harness.dir.SettingsFile() + ".damaged"), damaged);
	// Dismissed here so that the later count of two covers the failed saves alone.
	ASSERT_EQ(driver.PressAlertButton(kept.id, "OK"), B_OK);
	ASSERT_TRUE(driver.WaitForAlerts(0));

	// Each move is synced before the next statement, so its save runs under the failure setting
	// then in force. Without that, a save could slip past the switch and change the number of
	// streaks.
	auto moveSlider = [&](int32 value) {
		ASSERT_EQ(driver.SetSliderValue(harness.windowId, "SldDelay", value), B_OK);
		ASSERT_EQ(driver.Sync(harness.windowId), B_OK);
	};
	// The saves of 90 and 120 fail in one streak and give one alert. The save of 150 succeeds and
	// ends the streak, so the failure at 180 starts a new one and gives the second alert.
	BPrivate::set_file_reserve_failure(B_DEVICE_FULL);
	moveSlider(90);
	moveSlider(120);
	BPrivate::set_file_reserve_failure(B_OK);
	moveSlider(150);
	BPrivate::set_file_reserve_failure(B_DEVICE_FULL);
	moveSlider(180);
	BPrivate::set_file_reserve_failure(B_OK);
	ASSERT_TRUE(driver.WaitForAlerts(2));
	// The alerts are read only after another sync, so that a surplus one has had its chance to
	// open and spoil the count.
	ASSERT_EQ(driver.Sync(harness.windowId), B_OK);
	std::vector<BPrivate::AlertSnapshot> failed = driver.OpenAlerts();
	ASSERT_EQ(failed.size(), 2u);
	for (const BPrivate::AlertSnapshot& alert : failed) {
		EXPECT_EQ(alert.type, B_STOP_ALERT);
		EXPECT_NE(alert.text.find("not saved"), std::string::npos) << alert.text;
		driver.PressAlertButton(alert.id, "OK");
	}
	EXPECT_TRUE(driver.WaitForAlerts(0));
	// 150 was the last value saved. The failed save of 180 left the earlier file readable and
	// unchanged.
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(harness.ReadSettings()), 150);
}
