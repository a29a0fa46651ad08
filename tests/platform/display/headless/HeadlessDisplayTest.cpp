/*
 * Drives a window full of controls through the headless display and checks both ends: the snapshot
 * the display would show and the state and messages in the program. Input enters through
 * HeadlessDriver, or directly through the display's host where a test needs control over its
 * details. The window handles it in its own thread, so tests call Shown() to synchronise before
 * they look at results, and hold the window's lock while they touch its views. The fixture builds
 * a new window for each test and waits for it to disappear afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <DisplayConnection.h>
#include <HeadlessDisplay.h>
#include <HeadlessDriver.h>
#include <ListView.h>
#include <RecordingWindow.h>
#include <ScrollView.h>
#include <Slider.h>
#include <StringItem.h>
#include <TextControl.h>
#include <TextView.h>

using BPrivate::HeadlessDisplay;
using BPrivate::HeadlessDriver;
using BPrivate::TextEdited;
using BPrivate::ViewKind;
using BPrivate::ViewMouseDown;
using BPrivate::ViewSnapshot;
using BPrivate::WindowSnapshot;

namespace {

const uint32 kSubmit = 'SBMT';
const uint32 kSelected = 'SELD';
const uint32 kSlid = 'SLID';
const uint32 kChecked = 'CHKD';
const uint32 kModified = 'MODF';

// The bullet in UTF-8 takes three bytes, so bullets(7) is a string of 21 bytes that shows 7
// characters.
const char kBullet[] = "\xe2\x80\xa2";

std::string
bullets(int count)
{
	std::string result;
	for (int i = 0; i < count; i++)
		result += kBullet;
	return result;
}

// Every text a display could show of the window.
bool
shows_text(const WindowSnapshot& window, const std::string& secret)
{
	// Covers the title, the texts of each view and the list rows. A text added to ViewSnapshot has
	// to be added here as well, or a secret showing up in it would go unnoticed.
	if (window.title.find(secret) != std::string::npos)
		return true;
	for (const ViewSnapshot& view : window.views) {
		for (const std::string* text :
			{&view.name, &view.label, &view.text, &view.minLabel, &view.maxLabel}) {
			if (text->find(secret) != std::string::npos)
				return true;
		}
		for (const std::string& item : view.items) {
			if (item.find(secret) != std::string::npos)
				return true;
		}
	}
	return false;
}

// Records the field's text at the moment the submit button's message arrives.
class FormWindow : public RecordingWindow {
public:
	FormWindow() : RecordingWindow("Form", BRect(20, 20, 320, 260)) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kSubmit) {
			// This runs in the window's thread while Submitted() is called from the test's, so
			// both take the lock around the vector.
			std::lock_guard<std::mutex> guard(fTextLock);
			fSubmitted.push_back(field->Text());
		}
		// Passed on to the base class, whose record of messages the tests read through Codes() and
		// Count().
		RecordingWindow::MessageReceived(message);
	}

	std::vector<std::string> Submitted()
	{
		std::lock_guard<std::mutex> guard(fTextLock);
		return fSubmitted;
	}

	// Filled in by the fixture. The views belong to the window once they are attached, so these
	// pointers are not deleted here and are invalid after the window has quit.
	BTextControl* field = nullptr;
	BTextControl* secret = nullptr;
	BListView* list = nullptr;
	BSlider* slider = nullptr;
	BCheckBox* check = nullptr;
	BButton* submit = nullptr;

private:
	std::mutex fTextLock;
	std::vector<std::string> fSubmitted;
};

class PlainView : public BView {
public:
	// BRect includes both edges, so 200 to 215 is 16 pixels wide, which is the image size the
	// snapshot test expects.
	PlainView() :
		BView(BRect(200, 150, 215, 165), "Plain", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
	}

	void Draw(BRect) override
	{
		SetHighColor(make_color(255, 0, 0));
		FillRect(BRect(0, 0, 3, 3));
	}

	void MouseDown(BPoint where) override
	{
		uint32 buttons = 0;
		BPoint location;
		// Asked for inside the handler, so that a test can compare the position and buttons
		// GetMouse() reports with the point passed to MouseDown().
		GetMouse(&location, &buttons);
		clickWhere = where;
		mouseWhere = location;
		mouseButtons = buttons;
		clicks++;
	}

	BPoint clickWhere;
	BPoint mouseWhere;
	uint32 mouseButtons = 0;
	int clicks = 0;
};

class HeadlessDisplayTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(driver.InitCheck(), B_OK);
		window = new FormWindow;
		window->Lock();
		BBox* box = new BBox(window->Bounds(), "background", B_FOLLOW_ALL_SIDES);
		window->AddChild(box);
		window->field = new BTextControl(BRect(8, 8, 292, 26), "TxtField", "Field:", "", nullptr);
		window->secret = new BTextControl(BRect(8, 34, 292, 52), "TxtSecret", "Secret:", "",
			nullptr);
		window->secret->TextView()->HideTyping(true);
		window->list = new BListView(BRect(8, 60, 150, 120), "List");
		window->slider = new BSlider(BRect(8, 130, 292, 170), "Slider", "Slide",
			new BMessage(kSlid), 1, 2800);
		window->check = new BCheckBox(BRect(8, 180, 150, 198), "Check", "Check",
			new BMessage(kChecked));
		window->submit = new BButton(BRect(200, 200, 292, 223), "Submit", "Submit",
			new BMessage(kSubmit));
		plain = new PlainView;
		box->AddChild(window->field);
		box->AddChild(window->secret);
		box->AddChild(
			new BScrollView("Scroller", window->list, B_FOLLOW_ALL_SIDES, 0, false, true));
		box->AddChild(window->slider);
		box->AddChild(window->check);
		box->AddChild(window->submit);
		box->AddChild(plain);
		for (const char* row : {"one.example", "two.example", "three.example"})
			window->list->AddItem(new BStringItem(row));
		window->Unlock();
		window->Show();
		WindowSnapshot snapshot;
		ASSERT_TRUE(driver.WaitForWindow("Form", &snapshot));
		id = snapshot.id;
	}

	void TearDown() override
	{
		// TearDown runs even if SetUp stopped at its first assertion, in which case there is no
		// window yet.
		if (window == nullptr)
			return;
		window->Lock();
		std::vector<BListItem*> items;
		// BListView does not own its items, so they are taken out while the window is locked and
		// deleted once it is gone. The cast selects the overload that takes an index, since a bare
		// 0 could also stand for a null pointer.
		while (window->list->CountItems() > 0)
			items.push_back(window->list->RemoveItem(static_cast<int32>(0)));
		// Quit() needs the lock held and destroys the window, so no view may be used after this.
		window->Quit();
		for (BListItem* item : items)
			delete item;
		// The next test looks for a window of the same title.
		EXPECT_TRUE(driver.WaitUntilGone(id));
	}

	// Synchronises first, so that the snapshot includes what the test has just done. The result is
	// a copy, and the pointers FindView() returns are valid only as long as that copy lives.
	WindowSnapshot Shown()
	{
		WindowSnapshot snapshot;
		EXPECT_EQ(driver.Sync(id), B_OK);
		EXPECT_TRUE(driver.GetWindow(id, &snapshot));
		return snapshot;
	}

	HeadlessDriver driver;
	FormWindow* window = nullptr;
	PlainView* plain = nullptr;
	uint32 id = 0;
};

TEST_F(HeadlessDisplayTest, SnapshotDescribesEveryControl)
{
	WindowSnapshot shown = Shown();
	EXPECT_EQ(shown.title, "Form");
	EXPECT_EQ(shown.frame, BRect(20, 20, 320, 260));
	EXPECT_TRUE(shown.shown);

	const ViewSnapshot* field = shown.FindView("TxtField");
	ASSERT_NE(field, nullptr);
	EXPECT_EQ(field->kind, ViewKind::kTextControl);
	EXPECT_EQ(field->label, "Field:");
	EXPECT_EQ(field->frameInWindow, BRect(8, 8, 292, 26));
	// `parent` is an index into the snapshot's own list of views, not a view id.
	EXPECT_EQ(shown.views[field->parent].name, "background");

	const ViewSnapshot* list = shown.FindView("List");
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->items,
		(std::vector<std::string>{"one.example", "two.example", "three.example"}));
	EXPECT_EQ(list->selection, -1);
	EXPECT_EQ(shown.views[list->parent].kind, ViewKind::kScrollView);

	const ViewSnapshot* slider = shown.FindView("Slider");
	ASSERT_NE(slider, nullptr);
	EXPECT_EQ(slider->kind, ViewKind::kSlider);
	EXPECT_EQ(slider->minValue, 1);
	EXPECT_EQ(slider->maxValue, 2800);
	// Nobody has set a value, so the slider stands at its minimum, 1 and not 0.
	EXPECT_EQ(slider->value, 1);

	// A plain view that draws ships its pixels: red in the corner, the view
	// colour elsewhere (B_RGBA32 order: blue, green, red, alpha).
	const ViewSnapshot* plainShown = shown.FindView("Plain");
	ASSERT_NE(plainShown, nullptr);
	ASSERT_NE(plainShown->image, nullptr);
	EXPECT_EQ(plainShown->image->width, 16);
	EXPECT_EQ(plainShown->image->height, 16);
	const std::vector<uint8>& pixels = plainShown->image->rgba;
	EXPECT_EQ(std::vector<uint8>(pixels.begin(), pixels.begin() + 4),
		(std::vector<uint8>{0, 0, 255, 255}));
	size_t last = pixels.size() - 4;
	EXPECT_EQ(std::vector<uint8>(pixels.begin() + last, pixels.end()),
		(std::vector<uint8>{255, 255, 255, 255}));
	// A text control is described by its fields and ships no pixels.
	EXPECT_EQ(shown.FindView("TxtField")->image, nullptr);
}

TEST_F(HeadlessDisplayTest, AMovedDividerIsShownAtOnce)
{
	window->Lock();
	window->field->SetDivider(100);
	window->Unlock();
	EXPECT_FLOAT_EQ(Shown().FindView("TxtField")->divider, 100);
}

TEST_F(HeadlessDisplayTest, ADividerMovedToWhereTheFieldSitsIsShownWithoutASync)
{
	// The program placed the field itself, so setting the divider moves no
	// view: only the control's own change tells the window to publish it.
	window->Lock();
	// Puts the text view where a divider of 100 would put it. The field is 284 wide (292 - 8), so
	// the text view starts at 100 and is 184 wide.
	BRect bounds = window->field->Bounds();
	window->field->TextView()->MoveTo(100, 0);
	window->field->TextView()->ResizeTo(bounds.Width() - 100, bounds.Height());
	window->Unlock();
	// Without this the test could pass for the wrong reason, as a divider already shown at 100
	// would need no publishing.
	ASSERT_LT(Shown().FindView("TxtField")->divider, 100);

	window->Lock();
	window->field->SetDivider(100);
	window->Unlock();
	// Waits on the display's published windows instead of calling Shown(), whose Sync could bring
	// the change across and hide that the control never announced it.
	auto dividerShown = [this](const std::map<uint32, WindowSnapshot>& windows,
							const std::set<uint32>&) {
		auto found = windows.find(id);
		if (found == windows.end())
			return false;
		const ViewSnapshot* field = found->second.FindView("TxtField");
		return field != nullptr && field->divider == 100;
	};
	EXPECT_TRUE(HeadlessDisplay::Running()->WaitFor(dividerShown, HeadlessDriver::kDefaultTimeout));
}

TEST_F(HeadlessDisplayTest, HiddenTypingShowsBulletsAndNeverTheText)
{
	ASSERT_EQ(driver.Type(id, "TxtField", "visible"), B_OK);
	ASSERT_EQ(driver.Type(id, "TxtSecret", "hunter2"), B_OK);
	WindowSnapshot shown = Shown();

	// One bullet for each of the seven characters of "hunter2".
	EXPECT_EQ(shown.FindView("TxtSecret")->text, bullets(7));
	EXPECT_TRUE(shown.FindView("TxtSecret")->typingHidden);
	EXPECT_EQ(shown.FindView("TxtField")->text, "visible");
	EXPECT_FALSE(shows_text(shown, "hunter2"));
	window->Lock();
	EXPECT_STREQ(window->secret->Text(), "hunter2");
	window->Unlock();

	// Keys typed into the focused hidden field behave the same.
	ASSERT_EQ(driver.PressKey(id, "\xc3\xa9"), B_OK);
	shown = Shown();
	EXPECT_EQ(shown.FindView("TxtSecret")->text, bullets(8));
	EXPECT_FALSE(shows_text(shown, "hunter2"));
}

TEST_F(HeadlessDisplayTest, AFieldsSnapshotNamesTheEditItsTextCameFrom)
{
	uint32 secret = Shown().FindView("TxtSecret")->id;
	// Delivered to the host directly, because the test has to choose the revision number itself.
	auto edit = [&](const std::string& text, uint64 revision) {
		HeadlessDisplay::Running()->Host()->DeliverInput(
			TextEdited{.window = id, .view = secret, .text = text, .revision = revision});
	};
	auto setText = [&](const char* text) {
		window->Lock();
		window->secret->SetText(text);
		window->Unlock();
	};
	// The steps build on each other, so their order matters: the key "e" turns the "abcd" of edit
	// 42 into "abcde". The revision names the display's edit as long as the field holds exactly
	// that text, and is 0 otherwise. Setting "abcd" again therefore keeps 41, while edit 43
	// arrives as "ab" and counts as the model's own.
	const struct {
		const char* step;
		std::function<void()> act;
		std::string text;
		uint64 revision;
	} steps[] = {
		{"the display's edit", [&] { edit("abcd", 41); }, "abcd", 41},
		{"the model sets the same text", [&] { setText("abcd"); }, "abcd", 41},
		// Alike on the screen, but the model's own: no echo of edit 41.
		{"the model sets a text of the same length", [&] { setText("wxyz"); }, "wxyz", 0},
		{"another edit", [&] { edit("abcd", 42); }, "abcd", 42},
		{"a key typed in the model", [&] { driver.PressKey(id, "e"); }, "abcde", 0},
		{"an edit cut short at a NUL", [&] { edit(std::string("ab\0cd", 5), 43); }, "ab", 0},
	};
	for (const auto& step : steps) {
		SCOPED_TRACE(step.step);
		step.act();
		// FindView points into the snapshot, which must outlive its use.
		const WindowSnapshot snapshot = Shown();
		const ViewSnapshot* shown = snapshot.FindView("TxtSecret");
		ASSERT_NE(shown, nullptr);
		// The display sees only bullets, so just the length can be compared here; the real text is
		// checked in the control below.
		EXPECT_EQ(shown->text, bullets(static_cast<int>(step.text.size())));
		EXPECT_EQ(shown->textRevision, step.revision);
		window->Lock();
		EXPECT_EQ(window->secret->Text(), step.text);
		window->Unlock();
	}
}

TEST_F(HeadlessDisplayTest, InputArrivesInOrderBeforeTheClickThatFollows)
{
	// Type() replaces the whole text, so after 50 rounds the field holds "text 49". If the click
	// overtook any of the edits, the text recorded on submit would be an earlier one.
	for (int i = 0; i < 50; i++)
		ASSERT_EQ(driver.Type(id, "TxtField", ("text " + std::to_string(i)).c_str()), B_OK);
	ASSERT_EQ(driver.Click(id, "Submit"), B_OK);
	// The button's own message is queued behind any input that is already
	// waiting, so let it arrive before typing on.
	Shown();
	ASSERT_EQ(driver.Type(id, "TxtField", "after"), B_OK);
	ASSERT_EQ(driver.Click(id, "Submit"), B_OK);
	Shown();
	EXPECT_EQ(window->Submitted(), (std::vector<std::string>{"text 49", "after"}));
}

TEST_F(HeadlessDisplayTest, ListRowsSendOnlyTheMessagesThatWereSet)
{
	// No message has been set on the list yet, so selecting and invoking change the selection and
	// send nothing. Invoking row 2 also selects it.
	ASSERT_EQ(driver.SelectRow(id, "List", 1), B_OK);
	ASSERT_EQ(driver.InvokeRow(id, "List", 2), B_OK);
	WindowSnapshot shown = Shown();
	EXPECT_EQ(shown.FindView("List")->selection, 2);
	EXPECT_TRUE(window->Codes().empty());

	window->Lock();
	window->list->SetSelectionMessage(new BMessage(kSelected));
	window->Unlock();
	ASSERT_EQ(driver.SelectRow(id, "List", 0), B_OK);
	// Only the first of these four calls has an effect. Row 0 is already selected, row 7 is beyond
	// the three rows and -1 is no row, so the selection stays at 0 and a single message arrives.
	// B_OK says that the input was delivered, not that it changed something.
	ASSERT_EQ(driver.SelectRow(id, "List", 0), B_OK);
	ASSERT_EQ(driver.SelectRow(id, "List", 7), B_OK);
	ASSERT_EQ(driver.SelectRow(id, "List", -1), B_OK);
	shown = Shown();
	EXPECT_EQ(shown.FindView("List")->selection, 0);
	EXPECT_EQ(window->Count(kSelected), 1);
	EXPECT_EQ(window->LastMessage().FindInt32("index"), 0);

	window->Lock();
	EXPECT_EQ(window->list->CurrentSelection(), 0);
	// Removing the selected row clears the selection instead of moving it to the next row. The
	// removed item belongs to the test from here on.
	BListItem* removed = window->list->RemoveItem(static_cast<int32>(0));
	EXPECT_LT(window->list->CurrentSelection(), 0);
	window->Unlock();
	delete removed;
	shown = Shown();
	EXPECT_EQ(shown.FindView("List")->items.size(), 2u);
	EXPECT_EQ(shown.FindView("List")->selection, -1);
}

TEST_F(HeadlessDisplayTest, SliderAndCheckBoxSendTheirValue)
{
	// Beyond the maximum, so the value is pinned to 2800, both in the snapshot and in the message.
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 5000), B_OK);
	WindowSnapshot shown = Shown();
	EXPECT_EQ(shown.FindView("Slider")->value, 2800);
	ASSERT_EQ(window->Count(kSlid), 1);
	EXPECT_EQ(window->LastMessage().FindInt32("be:value"), 2800);

	ASSERT_EQ(driver.Click(id, "Check"), B_OK);
	shown = Shown();
	EXPECT_EQ(shown.FindView("Check")->value, 1);
	EXPECT_EQ(window->Count(kChecked), 1);
	EXPECT_EQ(window->LastMessage().FindInt32("be:value"), 1);

	window->Lock();
	// A disabled check box ignores the click and keeps its 1. SetValue() pins -3 to the minimum of
	// 1 and, being called by the program and not the user, sends no message: both counts stay at 1
	// below.
	window->check->SetEnabled(false);
	window->slider->SetValue(-3);
	EXPECT_EQ(window->slider->Value(), 1);
	window->Unlock();
	ASSERT_EQ(driver.Click(id, "Check"), B_OK);
	shown = Shown();
	EXPECT_EQ(shown.FindView("Check")->value, 1);
	EXPECT_FALSE(shown.FindView("Check")->enabled);
	EXPECT_EQ(shown.FindView("Slider")->value, 1);
	EXPECT_EQ(window->Count(kChecked), 1);
	EXPECT_EQ(window->Count(kSlid), 1);
}

TEST_F(HeadlessDisplayTest, EditsSendAModificationMessageOnlyOnceOneIsSet)
{
	ASSERT_EQ(driver.Type(id, "TxtField", "one"), B_OK);
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 10), B_OK);
	Shown();
	// The typed text sent nothing, as the field has neither kind of message; the slider sent the
	// one it was built with.
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kSlid});

	window->Lock();
	window->field->SetModificationMessage(new BMessage(kModified));
	window->slider->SetModificationMessage(new BMessage(kModified));
	EXPECT_EQ(window->field->ModificationMessage()->what, kModified);
	EXPECT_EQ(window->slider->ModificationMessage()->what, kModified);
	window->Unlock();
	ASSERT_EQ(driver.Type(id, "TxtField", "two"), B_OK);
	Shown();
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{kSlid, kModified}));
	void* source = nullptr;
	EXPECT_EQ(window->LastMessage().FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, window->field);

	// The slider's modification message goes first, then its own; a value
	// that does not change sends neither.
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 20), B_OK);
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 20), B_OK);
	Shown();
	// The record grows over the whole test: kSlid for the value 10, kModified for "two", then
	// kModified and kSlid for the first move to 20. The second move to 20 adds nothing.
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{kSlid, kModified, kModified, kSlid}));
	EXPECT_EQ(window->LastMessage().FindInt32("be:value"), 20);
}

TEST_F(HeadlessDisplayTest, AnEditSendsTheFieldsOwnMessageAfterItsModificationMessage)
{
	// Given to the field as its own message, which goes out on each edit. Once a modification
	// message is set too, one edit sends both, that one first.
	const uint32 kEdited = 'EDTD';
	window->Lock();
	window->field->SetMessage(new BMessage(kEdited));
	window->Unlock();
	ASSERT_EQ(driver.Type(id, "TxtField", "one"), B_OK);
	Shown();
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kEdited});

	window->Lock();
	window->field->SetModificationMessage(new BMessage(kModified));
	window->Unlock();
	ASSERT_EQ(driver.Type(id, "TxtField", "two"), B_OK);
	Shown();
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{kEdited, kModified, kEdited}));
	void* source = nullptr;
	EXPECT_EQ(window->LastMessage().FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, window->field);
}

TEST_F(HeadlessDisplayTest, MouseDownReportsWhereAndWhichButton)
{
	ASSERT_EQ(driver.ClickAt(id, "Plain", BPoint(3, 4), B_SECONDARY_MOUSE_BUTTON), B_OK);
	Shown();
	// The click handler writes these members in the window's thread, so they are read under its
	// lock.
	window->Lock();
	EXPECT_EQ(plain->clicks, 1);
	EXPECT_EQ(plain->clickWhere, BPoint(3, 4));
	EXPECT_EQ(plain->mouseWhere, BPoint(3, 4));
	EXPECT_EQ(plain->mouseButtons, static_cast<uint32>(B_SECONDARY_MOUSE_BUTTON));
	window->Unlock();

	// A plain click is the primary button at the view's centre.
	ASSERT_EQ(driver.Click(id, "Plain"), B_OK);
	Shown();
	window->Lock();
	EXPECT_EQ(plain->clicks, 2);
	// The view's bounds run from 0 to 15 in both directions, which puts the centre at 7.5.
	EXPECT_EQ(plain->clickWhere, BPoint(7.5, 7.5));
	EXPECT_EQ(plain->mouseButtons, static_cast<uint32>(B_PRIMARY_MOUSE_BUTTON));
	window->Unlock();
}

TEST_F(HeadlessDisplayTest, BadInputHasADefinedOutcome)
{
	// The driver itself turns these down, as it finds no such view, no such window or no key to
	// send.
	EXPECT_EQ(driver.Click(id, "NoSuchControl"), B_BAD_VALUE);
	EXPECT_EQ(driver.Click(987654, "Submit"), B_BAD_VALUE);
	EXPECT_EQ(driver.PressKey(id, ""), B_BAD_VALUE);

	// Input for a window nobody knows, or for a view of another window, is
	// dropped.
	HeadlessDisplay::Running()->Host()->DeliverInput(ViewMouseDown{.window = 987654});
	HeadlessDisplay::Running()->Host()->DeliverInput(
		ViewMouseDown{.window = id, .view = 0xfffffff0});
	Shown();
	EXPECT_TRUE(window->Codes().empty());

	EXPECT_FALSE(driver.FindWindow(nullptr, nullptr));
	EXPECT_FALSE(driver.WaitForWindow(nullptr, nullptr, 0));
	// A hidden window takes no input: the user cannot reach it.
	window->Hide();
	EXPECT_EQ(Shown().shown, false);
	// Refused by the driver, and the empty record at the end confirms that nothing reached the
	// window either.
	EXPECT_EQ(driver.Click(id, "Submit"), B_BAD_VALUE);
	EXPECT_EQ(driver.Type(id, "TxtField", "unseen"), B_BAD_VALUE);
	Shown();
	EXPECT_TRUE(window->Codes().empty());
}

// Needs no window and so no fixture. The tray state is set on the headless class and read through
// the general display interface; trying both values rules out a fixed answer.
TEST(DisplayQuestionsTest, ScreenAndTrayAreAnsweredAtOnce)
{
	BPrivate::DisplayServer* display = BPrivate::display_server();
	ASSERT_NE(display, nullptr);
	EXPECT_STREQ(display->Name(), "headless");
	EXPECT_TRUE(display->ScreenFrame().IsValid());
	HeadlessDisplay* headless = HeadlessDisplay::Running();
	ASSERT_NE(headless, nullptr);
	headless->SetTrayAvailable(false);
	EXPECT_FALSE(display->HasTray());
	headless->SetTrayAvailable(true);
	EXPECT_TRUE(display->HasTray());
}

}  // namespace
