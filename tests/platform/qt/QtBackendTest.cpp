// The Qt backend on its own: snapshots made by hand go in, native widgets
// come out, and what a user does to those widgets comes back as input
// events. Runs on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <memory>
#include <string>

#include <InterfaceDefs.h>
#include <QtAccessibleName.h>
#include <QtControl.h>
#include <QtDisplay.h>
#include <QtStatusNotifierItem.h>
#include <Slider.h>
#include <Window.h>

#include "Eventually.h"
#include "HostileNames.h"
#include "SharedQtDisplay.h"
#include "ShownToolTip.h"

using BPrivate::CloseBoxClicked;
using BPrivate::InputEvent;
using BPrivate::KeyPressed;
using BPrivate::QtControl;
using BPrivate::QtDisplay;
using BPrivate::SyncBarrier;
using BPrivate::TextEdited;
using BPrivate::ValueChanged;
using BPrivate::ValueTracked;
using BPrivate::ViewKind;
using BPrivate::ViewMouseDown;
using BPrivate::ViewSnapshot;
using BPrivate::WindowMoved;
using BPrivate::WindowResized;
using BPrivate::WindowSnapshot;

namespace {

// Gives failure messages a readable list of events, one per line. The kind is the event's position
// in the InputEvent variant, so it shifts when alternatives are reordered.
std::string
describe(const std::vector<InputEvent>& events)
{
	std::string text;
	for (const InputEvent& event : events) {
		text += "kind " + std::to_string(event.index()) + " window "
			+ std::to_string(BPrivate::input_window(event)) + " view "
			+ std::to_string(BPrivate::input_view(event));
		if (const auto* edit = std::get_if<TextEdited>(&event))
			text += " text '" + edit->text + "'";
		text += "\n";
	}
	return text;
}

// The parent is an index into the window's views list, not a view id, and -1 marks the root. Both
// frames get the same rectangle in window coordinates, so the caller must not pass one relative to
// the parent.
ViewSnapshot
make_view(uint32 id, int32 parent, const char* name, ViewKind kind, BRect frameInWindow)
{
	ViewSnapshot view;
	view.id = id;
	view.parent = parent;
	view.name = name;
	view.kind = kind;
	view.frame = frameInWindow;
	view.frameInWindow = frameInWindow;
	return view;
}

const char kSixBullets[] =
	"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

// A form laid out as the host editor is: a box, two fields, a check box and
// two buttons, the second the default one.
WindowSnapshot
editor_like(uint32 id)
{
	WindowSnapshot window;
	window.id = id;
	window.title = "Host Editor";
	// Right and bottom edges are part of a model frame, so this one covers 201 by 224 pixels
	// although its width is 200 and its height 223.
	window.frame = BRect(100, 120, 300, 343);
	window.shown = true;
	window.flags = B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS;
	window.modal = true;
	// Higher than the 1 of list_window, which places this window in front of that one when a test
	// shows both.
	window.showOrder = 2;
	// The order of the views matters: the children below name this box as parent 0, and tests
	// reach the login field as views[1], the password field as views[2] and the save button as
	// views.back().
	window.views.push_back(make_view(10, -1, "background", ViewKind::kBox, BRect(0, 0, 200, 223)));
	window.views.back().borderStyle = B_PLAIN_BORDER;
	ViewSnapshot login = make_view(11, 0, "TxtLogin", ViewKind::kTextControl, BRect(8, 8, 192, 28));
	login.label = "Email Address:";
	login.divider = 80;
	window.views.push_back(login);
	ViewSnapshot password = make_view(12, 0, "TxtPassword", ViewKind::kTextControl,
		BRect(8, 36, 192, 54));
	password.label = "Password:";
	password.divider = 80;
	password.typingHidden = true;
	// The model never hands out the hidden text itself, only one bullet for each character, so
	// this stands for six characters the display does not know.
	password.text = kSixBullets;
	window.views.push_back(password);
	ViewSnapshot proxy = make_view(13, 0, "ChkProxy", ViewKind::kCheckBox, BRect(8, 140, 192, 158));
	proxy.label = "Proxy";
	proxy.value = 1;
	window.views.push_back(proxy);
	ViewSnapshot cancel = make_view(14, 0, "BtnCancel", ViewKind::kButton, BRect(8, 192, 92, 215));
	cancel.label = "Cancel";
	window.views.push_back(cancel);
	ViewSnapshot save = make_view(15, 0, "BtnOK", ViewKind::kButton, BRect(104, 192, 192, 215));
	save.label = "Save";
	save.isDefault = true;
	window.views.push_back(save);
	// The default button is named twice, by its view id here and by isDefault on the view, and the
	// two must agree.
	window.defaultButton = 15;
	return window;
}

WindowSnapshot
list_window(uint32 id)
{
	WindowSnapshot window;
	window.id = id;
	window.title = "Zephly Client Settings";
	window.frame = BRect(10, 40, 320, 200);
	window.shown = true;
	window.flags = B_NOT_ZOOMABLE;
	window.modal = true;
	window.showOrder = 1;
	window.minWidth = 300;
	window.maxWidth = 630;
	window.minHeight = 160;
	window.maxHeight = 400;
	// Order matters here too: the list names the scroll view by its index 1, and tests change the
	// slider as views[3].
	window.views.push_back(make_view(20, -1, "background", ViewKind::kBox, BRect(0, 0, 310, 160)));
	window.views.push_back(
		make_view(21, 0, "HostScroller", ViewKind::kScrollView, BRect(6, 6, 186, 106)));
	ViewSnapshot list = make_view(22, 1, "HostList", ViewKind::kListView, BRect(8, 8, 170, 104));
	list.items = {"home.example.org", "work.example.org"};
	window.views.push_back(list);
	ViewSnapshot slider = make_view(23, 0, "SldDelay", ViewKind::kSlider, BRect(8, 108, 188, 152));
	slider.label = "Update Frequency";
	slider.minValue = 1;
	slider.maxValue = 2800;
	slider.value = 60;
	slider.minLabel = "1 Minute";
	slider.maxLabel = "2 Days";
	slider.hashMarks = B_HASH_MARKS_TOP;
	slider.hashMarkCount = 48;
	// The slider's steps are in units of its value, so from 60 one arrow key leads to 120 and one
	// page key to 660.
	slider.keyIncrement = 60;
	slider.pageIncrement = 600;
	window.views.push_back(slider);
	return window;
}

// Registered while static objects are initialised, so it is in place before the tests run.
// Googletest takes ownership of the environment and deletes it; the variable only serves to make
// the call happen.
[[maybe_unused]] testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(
	new SharedQtDisplay);

// The display and its host are shared by all tests of this fixture, so each test must leave no
// window, answer or event behind. Widgets may be touched only inside OnQt, while snapshots and
// event checks are made from the test's thread.
class QtBackend : public testing::Test {
protected:
	void SetUp() override { fHost.Clear(); }
	void TearDown() override
	{
		// An answer may hold references to locals of the finished test, so it is dropped before
		// the removals below can cause more events.
		fHost.SetAnswer(nullptr);
		// The tests number their windows 1 and 2. A test that uses another id, or shows an alert,
		// has to remove it itself.
		for (uint32 id : {1u, 2u})
			fDisplay.RemoveWindow(id);
		// The empty call returns only after the queued removals have run, so the events they cause
		// are logged before the last Clear and do not leak into the next test.
		OnQt([] {});
		fHost.Clear();
	}

	// Runs on the Qt thread, as everything touching widgets must.
	void OnQt(const std::function<void()>& work) { ASSERT_TRUE(fDisplay.CallOnQtThread(work)); }

	// Snapshots are applied in order, so a question queued after them sees
	// them all.
	void Show(const WindowSnapshot& snapshot)
	{
		fDisplay.UpdateWindow(snapshot);
		OnQt([] {});
	}

	// Finds a window by the id stored in a dynamic property, and returns null once the window is
	// removed. A top-level widget without the property reads as 0, so 0 is no usable window id.
	// Call it on the Qt thread.
	static QWidget* TopLevel(uint32 id)
	{
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			if (widget->property("zephlyWindowId").toUInt() == id)
				return widget;
		}
		return nullptr;
	}

	RecordingDisplayHost& fHost = SharedQtDisplay::Host();
	QtDisplay& fDisplay = SharedQtDisplay::Display();
};

}  // namespace

TEST_F(QtBackend, PlacesEachWidgetAtItsModelFrame)
{
	WindowSnapshot editor = editor_like(1);
	Show(editor);
	OnQt([&] {
		QWidget* window = TopLevel(1);
		// An ASSERT inside the lambda leaves only the lambda. The rest of the test still runs, so
		// later steps cannot rely on it having stopped the test.
		ASSERT_NE(window, nullptr);
		EXPECT_TRUE(window->isVisible());
		EXPECT_EQ(window->windowTitle(), "Host Editor");
		// The client area is the model frame, edge pixels included.
		EXPECT_EQ(window->geometry(), QRect(100, 120, 201, 224));
		// The snapshot carries B_NOT_RESIZABLE, which shows up in Qt as equal minimum and maximum
		// sizes.
		EXPECT_EQ(window->minimumSize(), window->maximumSize());
		EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
		// The widgets are direct children of the window even though the model nests them in the
		// box. That is why their geometry is compared with frameInWindow.
		for (const ViewSnapshot& view : editor.views) {
			QWidget* widget = window->findChild<QWidget*>(QString::fromStdString(view.name),
				Qt::FindDirectChildrenOnly);
			ASSERT_NE(widget, nullptr) << view.name;
			EXPECT_EQ(widget->geometry(), QtControl::PixelRect(view.frameInWindow)) << view.name;
		}
		auto* save = window->findChild<QPushButton*>("BtnOK");
		EXPECT_TRUE(save->isDefault());
		EXPECT_EQ(save->text(), "Save");
		EXPECT_TRUE(window->findChild<QCheckBox*>("ChkProxy")->isChecked());
		// A text control is a container widget that bears the view's name, with the line edit
		// inside it, so the lookup takes two steps.
		auto* password = window->findChild<QWidget*>("TxtPassword")->findChild<QLineEdit*>();
		EXPECT_EQ(password->echoMode(), QLineEdit::Password);
		auto* login = window->findChild<QWidget*>("TxtLogin")->findChild<QLineEdit*>();
		EXPECT_EQ(login->echoMode(), QLineEdit::Normal);
		EXPECT_EQ(login->geometry().left(), 80);
	});

	WindowSnapshot settings = list_window(2);
	Show(settings);
	OnQt([&] {
		QWidget* window = TopLevel(2);
		ASSERT_NE(window, nullptr);
		// The model limits of 300 by 160 and 630 by 400 each grow by one pixel, because a model
		// width leaves out the last edge pixel.
		EXPECT_EQ(window->minimumSize(), QSize(301, 161));
		EXPECT_EQ(window->maximumSize(), QSize(631, 401));
		EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
		auto* list = window->findChild<QListWidget*>("HostList");
		ASSERT_NE(list, nullptr);
		// The list widget draws the scroll view's frame and bar itself.
		EXPECT_EQ(list->geometry(), QtControl::PixelRect(BRect(6, 6, 186, 106)));
		ASSERT_EQ(list->count(), 2);
		EXPECT_EQ(list->item(1)->text(), "work.example.org");
		EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
		auto* slider = window->findChild<QSlider*>();
		ASSERT_NE(slider, nullptr);
		EXPECT_EQ(slider->minimum(), 1);
		EXPECT_EQ(slider->maximum(), 2800);
		EXPECT_EQ(slider->value(), 60);
		// The arrow keys move the slider by the key increment, the page
		// keys further.
		EXPECT_EQ(slider->singleStep(), 60);
		EXPECT_EQ(slider->pageStep(), 600);
		EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
		// The end labels have no names to look up, so they are recognised by their text, in
		// whatever order Qt lists them.
		bool minimum = false, maximum = false;
		for (QLabel* label : window->findChildren<QLabel*>()) {
			minimum = minimum || label->text() == "1 Minute";
			maximum = maximum || label->text() == "2 Days";
		}
		EXPECT_TRUE(minimum && maximum);
	});
}

TEST_F(QtBackend, AFieldsLabelTakesTheDividerAndTheTextTheRest)
{
	// The field is 185 pixels wide.
	const struct {
		// A label keeps its divider's width, an empty label gives the whole field to the text, and
		// a divider beyond the field is cut to its width. So 80 leaves 105 pixels for the edit, ""
		// leaves 185, and 500 leaves none.
		const char* label;
		float divider;
		int fieldLeft;
	} rows[] = {{"Email Address:", 80, 80}, {"", 80, 0}, {"Email Address:", 500, 185}};
	for (const auto& row : rows) {
		SCOPED_TRACE(std::string("'") + row.label + "' divider " + std::to_string(row.divider));
		WindowSnapshot editor = editor_like(1);
		editor.views[1].label = row.label;
		editor.views[1].divider = row.divider;
		Show(editor);
		OnQt([&] {
			QWidget* field = TopLevel(1)->findChild<QWidget*>("TxtLogin");
			ASSERT_NE(field, nullptr);
			auto* edit = field->findChild<QLineEdit*>();
			EXPECT_EQ(edit->geometry(), QRect(row.fieldLeft, 0, 185 - row.fieldLeft, 21));
		});
	}
}

TEST_F(QtBackend, UserInputBecomesEventsInOrder)
{
	Show(editor_like(1));
	OnQt([] {
		QWidget* window = TopLevel(1);
		auto* login = window->findChild<QWidget*>("TxtLogin")->findChild<QLineEdit*>();
		QTest::keyClicks(login, "ab");
		QTest::mouseClick(window->findChild<QCheckBox*>("ChkProxy"), Qt::LeftButton);
		// Return in a text field is sent on as a key and does not count as an edit, so the five
		// events are two edits, a mouse down, a key and a mouse down.
		QTest::keyClick(login, Qt::Key_Return);
		QTest::mouseClick(window->findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(5);
	ASSERT_EQ(events.size(), 5u) << describe(events);
	TextEdited first = event_as<TextEdited>(events[0]);
	TextEdited second = event_as<TextEdited>(events[1]);
	EXPECT_EQ(first.view, 11u);
	EXPECT_EQ(first.text, "a");
	EXPECT_EQ(second.text, "ab");
	// Each edit has a revision of its own.
	EXPECT_NE(first.revision, 0u);
	EXPECT_GT(second.revision, first.revision);
	EXPECT_EQ(event_as<ViewMouseDown>(events[2]).view, 13u);
	// Clicks on controls are reported as mouse downs on their view, and it is the model that turns
	// them into a changed value or a message.
	EXPECT_EQ(event_as<ViewMouseDown>(events[2]).buttons, uint32(B_PRIMARY_MOUSE_BUTTON));
	EXPECT_EQ(event_as<KeyPressed>(events[3]).bytes, std::string(1, B_ENTER));
	EXPECT_EQ(event_as<ViewMouseDown>(events[4]).view, 14u);
	for (const InputEvent& event : events)
		EXPECT_EQ(BPrivate::input_window(event), 1u);

	OnQt([] {
		// The check box shows the model's value until a snapshot changes it.
		EXPECT_TRUE(TopLevel(1)->findChild<QCheckBox*>("ChkProxy")->isChecked());
	});
}

TEST_F(QtBackend, AHiddenFieldNeverBuildsOnTheModelsBullets)
{
	WindowSnapshot editor = editor_like(1);
	Show(editor);
	// Kept across several snapshots, which works only while an update changes the existing line
	// edit instead of making a new one.
	QLineEdit* password = nullptr;
	OnQt([&] {
		password = TopLevel(1)->findChild<QWidget*>("TxtPassword")->findChild<QLineEdit*>();
		QTest::keyClicks(password, "xy");
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(2);
	ASSERT_EQ(events.size(), 2u);
	// The field showed the model's six bullets before, so a first text of "x" means that the
	// bullets were discarded and not extended.
	EXPECT_EQ(event_as<TextEdited>(events[0]).text, "x");
	EXPECT_EQ(event_as<TextEdited>(events[1]).text, "xy");

	// The model echoes two bullets: the user's text stays in the field.
	editor.views[2].text = "\xE2\x80\xA2\xE2\x80\xA2";
	// Sending back the revision of the last edit marks this text as the answer to it. Without the
	// mark, the two bullets would replace "xy" in the field and the next key would build on them.
	editor.views[2].textRevision = event_as<TextEdited>(events[1]).revision;
	Show(editor);
	OnQt([&] {
		EXPECT_EQ(password->text(), "xy");
		QTest::keyClicks(password, "z");
	});
	events = fHost.WaitForEvents(3);
	ASSERT_EQ(events.size(), 3u);
	EXPECT_EQ(event_as<TextEdited>(events[2]).text, "xyz");
	for (const InputEvent& event : events)
		EXPECT_EQ(event_as<TextEdited>(event).text.find("\xE2\x80\xA2"), std::string::npos);
}

TEST_F(QtBackend, AHiddenFieldTellsItsEchoFromTheModelsTextOfTheSameLength)
{
	WindowSnapshot editor = editor_like(1);
	Show(editor);
	QLineEdit* password = nullptr;
	OnQt([&] {
		password = TopLevel(1)->findChild<QWidget*>("TxtPassword")->findChild<QLineEdit*>();
		QTest::keyClicks(password, "ab");
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(2);
	ASSERT_EQ(events.size(), 2u);
	const std::string twoBullets = "\xE2\x80\xA2\xE2\x80\xA2";

	// The answer to the first edit, then the model's own text of the same
	// length as the user's: only the answer is an echo.
	editor.views[2].text = "\xE2\x80\xA2";
	// One bullet answers the first edit, "a", while the field already holds "ab". Neither the
	// different length nor the older revision may disturb what the user typed.
	editor.views[2].textRevision = event_as<TextEdited>(events[0]).revision;
	Show(editor);
	OnQt([&] { EXPECT_EQ(password->text(), "ab"); });
	editor.views[2].text = twoBullets;
	// Revision 0 belongs to no edit, since edits have revisions other than 0, so it marks text
	// that the model set itself. The length is the same as that of "ab", which leaves the revision
	// as the only clue.
	editor.views[2].textRevision = 0;
	Show(editor);
	OnQt([&] {
		EXPECT_EQ(password->text().toStdString(), twoBullets);
		// Typing starts afresh on the model's text, never on its bullets.
		QTest::keyClicks(password, "c");
	});
	events = fHost.WaitForEvents(3);
	ASSERT_EQ(events.size(), 3u);
	EXPECT_EQ(event_as<TextEdited>(events[2]).text, "c");

	// The answer to that edit, and then the model's own text of one
	// character: two snapshots alike but for their revisions.
	editor.views[2].text = "\xE2\x80\xA2";
	editor.views[2].textRevision = event_as<TextEdited>(events[2]).revision;
	Show(editor);
	OnQt([&] { EXPECT_EQ(password->text(), "c"); });
	// Only the revision differs from the snapshot before. An update that compared texts alone
	// would see no change and leave "c" in the field.
	editor.views[2].textRevision = 0;
	Show(editor);
	OnQt([&] { EXPECT_EQ(password->text().toStdString(), "\xE2\x80\xA2"); });
}

TEST_F(QtBackend, TheCloseBoxOnlyAsksTheModel)
{
	Show(editor_like(1));
	// A false result from close means that the widget refused the close event. The window stays
	// until the model hides or removes it.
	OnQt([] { EXPECT_FALSE(TopLevel(1)->close()); });
	std::vector<InputEvent> events = fHost.WaitForEvents(1);
	ASSERT_EQ(events.size(), 1u);
	EXPECT_EQ(event_as<CloseBoxClicked>(events[0]).window, 1u);
	OnQt([] { EXPECT_TRUE(TopLevel(1)->isVisible()); });

	WindowSnapshot hidden = editor_like(1);
	hidden.shown = false;
	Show(hidden);
	// TopLevel still finds the hidden window: a snapshot with shown off hides the widget, and only
	// RemoveWindow below makes it go away.
	OnQt([] { EXPECT_FALSE(TopLevel(1)->isVisible()); });
	fDisplay.RemoveWindow(1);
	OnQt([] { EXPECT_EQ(TopLevel(1), nullptr); });
}

TEST_F(QtBackend, MovesAndResizesByTheUserReachTheModel)
{
	WindowSnapshot settings = list_window(2);
	Show(settings);
	QPoint client;
	OnQt([&] {
		QWidget* window = TopLevel(2);
		window->resize(401, 201);
		// move places the window's frame; the model knows its client area.
		window->move(50, 60);
		client = window->geometry().topLeft();
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(2);
	ASSERT_EQ(events.size(), 2u) << describe(events);
	// Pixel sizes lose one on the way to the model, so resizing to 401 by 201 pixels is reported
	// as 400 by 200.
	EXPECT_EQ(event_as<WindowResized>(events[0]).width, 400);
	EXPECT_EQ(event_as<WindowResized>(events[0]).height, 200);
	EXPECT_EQ(event_as<WindowMoved>(events[1]).where, BPoint(client.x(), client.y()));

	// The model's answer, with the controls where its resizing modes put
	// them, moves the widgets and reports nothing back.
	settings.frame = BRect(50, 60, 450, 260);
	// The test plays the model here and sets the slider's new place by hand, because the display
	// does no layout of its own and just follows frameInWindow.
	settings.views[3].frameInWindow = BRect(8, 208, 278, 252);
	Show(settings);
	OnQt([] {
		EXPECT_EQ(TopLevel(2)->findChild<QWidget*>("SldDelay")->geometry(),
			QtControl::PixelRect(BRect(8, 208, 278, 252)));
	});
	// Still the two events from before. If geometry set from a snapshot were reported like a
	// user's move, the display and the model would keep answering each other.
	EXPECT_EQ(fHost.Events().size(), 2u) << describe(fHost.Events());
}

TEST_F(QtBackend, AModalWindowBlocksTheOthersUntilHidden)
{
	// This window is marked modal as well. Alone it stays enabled; it is blocked only by the
	// editor, whose showOrder is higher.
	Show(list_window(2));
	OnQt([] { EXPECT_TRUE(TopLevel(2)->isEnabled()); });
	WindowSnapshot editor = editor_like(1);
	Show(editor);
	OnQt([] {
		EXPECT_FALSE(TopLevel(2)->isEnabled());
		EXPECT_TRUE(TopLevel(1)->isEnabled());
	});
	editor.shown = false;
	Show(editor);
	OnQt([] { EXPECT_TRUE(TopLevel(2)->isEnabled()); });
}

TEST_F(QtBackend, ABlockedWindowGetsItsKeyboardFocusBack)
{
	Show(list_window(2));
	QWidget* slider = nullptr;
	OnQt([&] {
		slider = TopLevel(2)->findChild<QWidget*>("SldDelay")->findChild<QSlider*>();
		slider->setFocus();
	});
	WindowSnapshot editor = editor_like(1);
	Show(editor);
	editor.shown = false;
	Show(editor);
	// Blocking disables the window, and Qt takes the focus from a disabled widget, so the focus
	// has to be remembered and given back when the editor is hidden.
	OnQt([&] { EXPECT_EQ(TopLevel(2)->focusWidget(), slider); });
}

TEST_F(QtBackend, SyncWaitsForTheSnapshotThatAnswersIt)
{
	WindowSnapshot settings = list_window(2);
	// A stand-in window loop: it answers a barrier with a snapshot that
	// carries the marker, from its own thread.
	std::vector<std::thread> answers;
	fHost.SetAnswer([&](const InputEvent& event) {
		const auto* barrier = std::get_if<SyncBarrier>(&event);
		if (barrier == nullptr)
			return;
		// The copy is captured by value below, so the thread does not share a snapshot with the
		// test or with a later answer.
		WindowSnapshot answer = settings;
		answer.marker = barrier->marker;
		answer.title = "answered";
		answers.emplace_back([this, answer] { fDisplay.UpdateWindow(answer); });
	});
	Show(settings);
	EXPECT_TRUE(fDisplay.Sync(2, 20'000'000));
	OnQt([] { EXPECT_EQ(TopLevel(2)->windowTitle(), "answered"); });
	// Destroying a std::thread that has not been joined ends the process, and the threads use the
	// fixture, so they are joined before the vector goes out of scope.
	for (std::thread& thread : answers)
		thread.join();
	fHost.SetAnswer(nullptr);
	// A window nobody answers for: the wait ends at its bound.
	EXPECT_FALSE(fDisplay.Sync(77, 100'000));
}

TEST_F(QtBackend, AnswersToEarlierTypingDoNotUndoLaterTyping)
{
	WindowSnapshot editor = editor_like(1);
	Show(editor);
	OnQt([] {
		QTest::keyClicks(TopLevel(1)->findChild<QWidget*>("TxtLogin")->findChild<QLineEdit*>(),
			"abc");
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(3);
	ASSERT_EQ(events.size(), 3u);
	// The model answers each edit in turn, after the user has typed all.
	for (const InputEvent& event : events) {
		// The answers arrive as "a", "ab" and "abc" while the field holds "abc" already. Applying
		// the first one would throw away two typed characters.
		editor.views[1].text = event_as<TextEdited>(event).text;
		editor.views[1].textRevision = event_as<TextEdited>(event).revision;
		Show(editor);
		OnQt([] {
			EXPECT_EQ(TopLevel(1)->findChild<QWidget*>("TxtLogin")->findChild<QLineEdit*>()->text(),
				"abc");
		});
	}
	// A change that is the model's own still shows.
	editor.views[1].text = "set by the model";
	// No edit has revision 0, so the field takes this text although the user has typed in it.
	editor.views[1].textRevision = 0;
	Show(editor);
	OnQt([] {
		EXPECT_EQ(TopLevel(1)->findChild<QWidget*>("TxtLogin")->findChild<QLineEdit*>()->text(),
			"set by the model");
	});
}

TEST_F(QtBackend, AModalWindowIsADialogOfTheWindowItBlocks)
{
	// The settings window must be shown first, since the editor finds the window it blocks among
	// those already there.
	Show(list_window(2));
	Show(editor_like(1));
	OnQt([] {
		QWidget* settings = TopLevel(2);
		QWidget* editor = TopLevel(1);
		// The transient parent belongs to the native QWindow, which a widget has only once it has
		// been created, hence the check before it is used.
		ASSERT_NE(editor->windowHandle(), nullptr);
		EXPECT_EQ(editor->windowHandle()->transientParent(), settings->windowHandle());
		EXPECT_EQ(editor->windowType(), Qt::Dialog);
		EXPECT_FALSE(editor->windowFlags() & Qt::WindowMinimizeButtonHint);
		EXPECT_FALSE(editor->windowFlags() & Qt::WindowMaximizeButtonHint);
		// Modal too, but over no other window: a window of its own.
		EXPECT_EQ(settings->windowHandle()->transientParent(), nullptr);
		EXPECT_EQ(settings->windowType(), Qt::Window);
		EXPECT_TRUE(settings->windowFlags() & Qt::WindowMinimizeButtonHint);
		EXPECT_FALSE(settings->windowFlags() & Qt::WindowMaximizeButtonHint);
	});

	// An alert goes with the window in front.
	BPrivate::AlertSnapshot alert;
	alert.id = 5;
	alert.text = "About";
	alert.buttons = {"OK"};
	fDisplay.ShowAlert(alert);
	OnQt([] {
		QMessageBox* box = nullptr;
		// A message box carries no window id that TopLevel could find, so it is picked by type.
		// The visibility check passes over boxes that are closed but not yet deleted.
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible())
				box = found;
		}
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(box->windowHandle()->transientParent(), TopLevel(1)->windowHandle());
	});
	// TearDown removes windows only, so the alert is closed here, and the empty call waits until
	// that has happened.
	fDisplay.CloseAlert(5);
	OnQt([] {});
}

TEST_F(QtBackend, ShowingAShownWindowAgainRestoresAndRaisesIt)
{
	WindowSnapshot settings = list_window(2);
	Show(settings);
	OnQt([] {
		TopLevel(2)->showMinimized();
		EXPECT_TRUE(TopLevel(2)->isMinimized());
	});
	// A snapshot that does not ask leaves the user's choice alone.
	settings.title = "Renamed";
	Show(settings);
	OnQt([] { EXPECT_TRUE(TopLevel(2)->isMinimized()); });
	// The counter's change is the request. Its value has no other meaning here, and shown stays
	// true throughout.
	settings.activation++;
	Show(settings);
	OnQt([] {
		EXPECT_FALSE(TopLevel(2)->isMinimized());
		EXPECT_TRUE(TopLevel(2)->isVisible());
	});
}

TEST_F(QtBackend, AWindowWithItsTitleOffTheScreenMovesOnAndTellsTheModel)
{
	struct Case {
		BPoint leftTop;
		bool moves;
	};
	// The first frame lies above the screen's top and the second beyond its left edge; the third
	// is fully placed and must stay untouched without any event.
	const Case cases[] = {
		{BPoint(10, -30), true},
		{BPoint(-50, 40), true},
		{BPoint(10, 40), false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.leftTop.x) + ", " + std::to_string(c.leftTop.y));
		fHost.Clear();
		WindowSnapshot settings = list_window(2);
		settings.frame.OffsetTo(c.leftTop);
		Show(settings);
		QRect frame, screen;
		OnQt([&] {
			// The check comes with the first paint, once the window is framed.
			QWidget* window = TopLevel(2);
			// Painting at once makes the check happen inside this call, so the frame read next is
			// already the corrected one.
			window->repaint();
			frame = window->frameGeometry();
			screen = window->screen()->geometry();
		});
		if (c.moves) {
			// The model hears of the move as of a user's; the platform may
			// report a move of its own before it.
			EXPECT_TRUE(eventually([&] {
				std::vector<InputEvent> events = fHost.Events();
				// Only the newest event counts, and it must match where the window is now. Polling
				// allows for a platform move that is logged before the final one.
				if (events.empty() || !std::holds_alternative<WindowMoved>(events.back()))
					return false;
				BPoint where = std::get<WindowMoved>(events.back()).where;
				QPoint now;
				OnQt([&] { now = TopLevel(2)->geometry().topLeft(); });
				return now == QPoint(where.x, where.y);
			})) << describe(fHost.Events());
			EXPECT_TRUE(screen.contains(frame.topLeft())) << frame.x() << ", " << frame.y();
			// Just enough: the frame's edge on the screen's.
			EXPECT_TRUE(frame.top() == screen.top() || frame.left() == screen.left());
		} else {
			EXPECT_TRUE(fHost.Events().empty()) << describe(fHost.Events());
			OnQt([&] { EXPECT_EQ(TopLevel(2)->geometry(), QtControl::PixelRect(settings.frame)); });
		}
		// The next round needs a window that has not been painted, so this one is removed and the
		// removal awaited.
		fDisplay.RemoveWindow(2);
		OnQt([] {});
	}
}

TEST_F(QtBackend, EnterAndEscapeGoToTheModelWithTheFocusedView)
{
	// The model decides what Enter does (the default button's): the display
	// only says which view had the keyboard.
	struct Case {
		const char* focus;
		uint32 view;
	};
	const Case cases[] = {
		{"BtnCancel", 14},
		{"TxtLogin", 11},
		{"ChkProxy", 13},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.focus);
		fHost.Clear();
		Show(editor_like(1));
		OnQt([&] {
			QWidget* control = TopLevel(1)->findChild<QWidget*>(c.focus);
			// The widget with the view's name is not always the one that takes the keys: a field's
			// line edit inside it does, or a focus proxy if it has one.
			QWidget* focus = control->focusProxy() != nullptr ? control->focusProxy() : control;
			if (auto* edit = control->findChild<QLineEdit*>())
				focus = edit;
			focus->setFocus();
			QTest::keyClick(focus, Qt::Key_Return);
			// Return on the main keys and Enter on the keypad are different keys to Qt, but both
			// must reach the model as B_ENTER.
			QTest::keyClick(focus, Qt::Key_Enter);
			QTest::keyClick(focus, Qt::Key_Escape);
		});
		std::vector<InputEvent> events = fHost.WaitForEvents(3);
		ASSERT_EQ(events.size(), 3u) << describe(events);
		for (int i = 0; i < 2; i++) {
			KeyPressed enter = event_as<KeyPressed>(events[i]);
			EXPECT_EQ(enter.bytes, std::string(1, B_ENTER));
			EXPECT_EQ(enter.focus, c.view);
		}
		KeyPressed escape = event_as<KeyPressed>(events[2]);
		EXPECT_EQ(escape.bytes, std::string(1, B_ESCAPE));
		EXPECT_EQ(escape.window, 1u);
		fDisplay.RemoveWindow(1);
		OnQt([] {});
	}
}

TEST_F(QtBackend, SpacePressesTheFocusedButtonItself)
{
	Show(editor_like(1));
	OnQt([] {
		auto* cancel = TopLevel(1)->findChild<QPushButton*>("BtnCancel");
		cancel->setFocus();
		QTest::keyClick(cancel, Qt::Key_Space);
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(1);
	ASSERT_EQ(events.size(), 1u) << describe(events);
	// Space gives the same event as a click, so the model needs no separate path for it, unlike
	// Enter, which it gets as a key.
	EXPECT_EQ(event_as<ViewMouseDown>(events[0]).view, 14u);
}

TEST_F(QtBackend, SliderKeysSettleIntoOneChange)
{
	WindowSnapshot settings = list_window(2);
	Show(settings);
	OnQt([] {
		auto* slider = TopLevel(2)->findChild<QWidget*>("SldDelay")->findChild<QSlider*>();
		slider->setFocus();
		// From 60, six steps of 60 are tracked as 120, 180, 240, 300, 360 and 420. Only the last
		// position is then reported as a change.
		for (int step = 0; step < 6; step++)
			QTest::keyClick(slider, Qt::Key_Right);
	});
	// Each step is tracked at once; the change comes once the keys are still.
	std::vector<InputEvent> events = fHost.WaitForEvents(7);
	ASSERT_EQ(events.size(), 7u) << describe(events);
	for (int step = 0; step < 6; step++)
		EXPECT_EQ(event_as<ValueTracked>(events[step]).value, 60 + 60 * (step + 1));
	EXPECT_EQ(event_as<ValueChanged>(events[6]).value, 420);
	// Nothing after it: a sync with a window that answers nothing still
	// runs the Qt thread past any timer that was due.
	OnQt([] {});
	EXPECT_EQ(fHost.Events().size(), 7u) << describe(fHost.Events());
}

TEST_F(QtBackend, SliderKeysStepByTheModelsIncrementsWithinTheLimits)
{
	struct Case {
		int32 from;
		Qt::Key key;
		int32 to;
	};
	// The settings window's slider: 1 to 2800, keys 60, pages 600.
	const Case cases[] = {
		{60, Qt::Key_Right, 120},
		{60, Qt::Key_Up, 120},
		{120, Qt::Key_Left, 60},
		{120, Qt::Key_Down, 60},
		{60, Qt::Key_Left, 1},
		{2790, Qt::Key_Right, 2800},
		{60, Qt::Key_PageUp, 660},
		{660, Qt::Key_PageDown, 60},
		{2500, Qt::Key_PageUp, 2800},
		{500, Qt::Key_PageDown, 1},
		{500, Qt::Key_Home, 1},
		{500, Qt::Key_End, 2800},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.from) + ", key " + std::to_string(c.key));
		fHost.Clear();
		WindowSnapshot settings = list_window(2);
		settings.views[3].value = c.from;
		Show(settings);
		OnQt([&] {
			auto* slider = TopLevel(2)->findChild<QWidget*>("SldDelay")->findChild<QSlider*>();
			slider->setFocus();
			QTest::keyClick(slider, c.key);
		});
		std::vector<InputEvent> events = fHost.WaitForEvents(2);
		// Even a step cut short by a limit gives both events, the tracked position and then the
		// settled change.
		ASSERT_EQ(events.size(), 2u) << describe(events);
		EXPECT_EQ(event_as<ValueTracked>(events[0]).value, c.to);
		EXPECT_EQ(event_as<ValueChanged>(events[1]).value, c.to);
		fDisplay.RemoveWindow(2);
		OnQt([] {});
	}
}

TEST_F(QtBackend, AMovingSliderShowsTheModelsWordsForItsValue)
{
	WindowSnapshot settings = list_window(2);
	Show(settings);
	// The model answers each position with its words for it.
	fHost.SetAnswer([this, settings](const InputEvent& event) mutable {
		// Other events get no answer. The lambda is mutable and holds its own copy of the
		// snapshot, so the value and words of one answer carry over to the next.
		if (const auto* tracked = std::get_if<ValueTracked>(&event)) {
			settings.views[3].value = tracked->value;
			settings.views[3].valueText = "value " + std::to_string(tracked->value);
			fDisplay.UpdateWindow(settings);
		}
	});
	QSlider* slider = nullptr;
	OnQt([&] {
		slider = TopLevel(2)->findChild<QWidget*>("SldDelay")->findChild<QSlider*>();
		// Setting the slider down before moving it imitates a drag: the position is tracked while
		// it is held, and the change follows on release.
		slider->setSliderDown(true);
		slider->setSliderPosition(1500);
	});
	OnQt([&] {
		// This is a separate call so that the model's snapshot with the words, queued after the
		// position was tracked, is applied before the check.
		EXPECT_TRUE(QToolTip::isVisible());
		EXPECT_EQ(shown_tool_tip(QToolTip::text()), "value 1500");
		slider->setSliderDown(false);
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(2);
	ASSERT_EQ(events.size(), 2u) << describe(events);
	EXPECT_EQ(event_as<ValueChanged>(events[1]).value, 1500);
	EXPECT_TRUE(eventually([&] {
		// Starts as true so that a call that never reaches the Qt thread does not pass for a
		// hidden tool tip.
		bool visible = true;
		OnQt([&] { visible = QToolTip::isVisible(); });
		return !visible;
	}));
}

TEST_F(QtBackend, AWindowThatCannotZoomDeclinesToBeMaximised)
{
	WindowSnapshot settings = list_window(2);
	Show(settings);
	// The check comes in a second call, which gives the Qt thread the chance to process the state
	// change and undo it first.
	OnQt([] { TopLevel(2)->showMaximized(); });
	OnQt([&] {
		EXPECT_FALSE(TopLevel(2)->isMaximized());
		EXPECT_EQ(TopLevel(2)->geometry(), QtControl::PixelRect(settings.frame));
	});
	EXPECT_TRUE(fHost.Events().empty()) << describe(fHost.Events());
}

TEST_F(QtBackend, AToolTipFollowsTheModel)
{
	WindowSnapshot editor = editor_like(1);
	// A reference into the vector, valid only as long as no view is added. The assertion after it
	// guards against editor_like ending in some other view.
	ViewSnapshot& save = editor.views.back();
	ASSERT_EQ(save.name, "BtnOK");
	save.toolTip = "Saves the host";
	Show(editor);
	OnQt([&] {
		QWidget* window = TopLevel(1);
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(shown_tool_tip(window->findChild<QPushButton*>("BtnOK")->toolTip()),
			"Saves the host");
		EXPECT_EQ(window->findChild<QPushButton*>("BtnCancel")->toolTip(), "");
	});
	// An empty text must take the old tool tip away, not leave it standing as if nothing had been
	// said.
	save.toolTip.clear();
	Show(editor);
	OnQt([&] { EXPECT_EQ(TopLevel(1)->findChild<QPushButton*>("BtnOK")->toolTip(), ""); });
}

// A tool tip is text, whatever it holds: Qt would take one that looks like
// markup for rich text, and a StatusNotifierItem host reads its tool tip as
// markup. Line breaks and spaces stay.
TEST_F(QtBackend, HostileNamesShowAsTextInToolTips)
{
	WindowSnapshot editor = editor_like(1);
	ViewSnapshot& save = editor.views.back();
	std::unique_ptr<BPrivate::QtStatusNotifierItem> item;
	// The item is made, used and destroyed on the Qt thread, which is why the pointer lives
	// outside the lambdas and is reset in one at the end.
	OnQt([&] {
		item = std::make_unique<BPrivate::QtStatusNotifierItem>(91, "Zephly Updater",
			[](uint32, QPoint) {});
	});
	for (const HostileName& entry : hostile_names()) {
		SCOPED_TRACE(entry.what);
		// The tail adds a line break and runs of spaces, which rich text would collapse, so a tool
		// tip that lost them would fail the comparison.
		save.toolTip = entry.shown + ": Bad Password. (14:05)\n  two  spaces";
		Show(editor);
		OnQt([&] {
			EXPECT_EQ(shown_tool_tip(TopLevel(1)->findChild<QPushButton*>("BtnOK")->toolTip()),
				save.toolTip);
			item->SetToolTipText(QString::fromStdString(save.toolTip));
			// The two expectations differ on purpose: the widget's tool tip must read as the plain
			// name, while the item must hold the name in its markup form.
			EXPECT_EQ(item->ToolTip().text.toStdString(),
				entry.markup + ": Bad Password. (14:05)\n  two  spaces");
		});
	}
	OnQt([&] { item.reset(); });
}

TEST_F(QtBackend, AnAnswerToAnOlderMoveDoesNotPullTheWindowBack)
{
	WindowSnapshot settings = list_window(2);
	Show(settings);
	OnQt([] {
		// Both moves happen in one call on the Qt thread, so the second is made before the model
		// can answer the first.
		TopLevel(2)->move(100, 100);
		TopLevel(2)->move(200, 150);
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(2);
	ASSERT_EQ(events.size(), 2u) << describe(events);
	QPoint latest;
	OnQt([&] { latest = TopLevel(2)->geometry().topLeft(); });
	// The model answers the first move after the user made the second.
	settings.frame.OffsetTo(event_as<WindowMoved>(events[0]).where);
	Show(settings);
	OnQt([&] { EXPECT_EQ(TopLevel(2)->geometry().topLeft(), latest); });
	settings.frame.OffsetTo(event_as<WindowMoved>(events[1]).where);
	Show(settings);
	OnQt([&] { EXPECT_EQ(TopLevel(2)->geometry().topLeft(), latest); });
	// A frame of the model's own still moves the window.
	settings.frame.OffsetTo(30, 50);
	Show(settings);
	OnQt([] { EXPECT_EQ(TopLevel(2)->geometry().topLeft(), QPoint(30, 50)); });
}

TEST(QtAccessibleName, IsTheModelsLabelWithoutItsColonOrAnUnlabelledControlsNameInWords)
{
	struct Case {
		ViewKind kind;
		const char* name;
		const char* label;
		const char* expected;
	};
	// One colon at the end goes, along with the space after it, but the one inside "Ratio 1:2"
	// stays. Without a label, the name is split where a new capitalised word begins, so "HostList"
	// gives "Host List" and "NATList" keeps its capitals together as "NAT List".
	const Case cases[] = {
		{ViewKind::kTextControl, "TxtLogin", "Email Address:", "Email Address"},
		{ViewKind::kTextControl, "TxtGroup", "Group: ", "Group"},
		{ViewKind::kTextControl, "TxtRatio", "Ratio 1:2", "Ratio 1:2"},
		{ViewKind::kCheckBox, "ChkNat", "Use NAT (Gateway)", "Use NAT (Gateway)"},
		{ViewKind::kButton, "BtnOK", "Save", "Save"},
		{ViewKind::kSlider, "SldDelay", "Update Frequency", "Update Frequency"},
		// A label that is markup to Qt is still only text here.
		{ViewKind::kButton, "BtnOdd", "<b>&Bold</b>", "<b>&Bold</b>"},
		{ViewKind::kListView, "HostList", "", "Host List"},
		{ViewKind::kListView, "NATList", "", "NAT List"},
		{ViewKind::kListView, "hosts", "", "hosts"},
		// Only what the user works with is named without a label.
		{ViewKind::kBox, "background", "", ""},
		{ViewKind::kView, "ShelfView", "", ""},
		{ViewKind::kScrollView, "HostScroller", "", ""},
		{ViewKind::kBox, "options", "Options", "Options"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ViewSnapshot view = make_view(1, -1, c.name, c.kind, BRect(0, 0, 9, 9));
		view.label = c.label;
		EXPECT_EQ(BPrivate::QtAccessibleName::Of(view).toStdString(), c.expected);
	}
}

TEST_F(QtBackend, AScreenReaderKnowsEachWindowAndControlByTheModelsWords)
{
	struct Case {
		uint32 window;
		const char* view;  // null: the window itself
		QAccessible::Role role;
		const char* name;
	};
	// The settings window is a plain window because it blocks no other, while the editor shown
	// over it is a dialog. Boxes keep an empty name, so the reader does not announce "background".
	const Case cases[] = {
		{2, nullptr, QAccessible::Window, "Zephly Client Settings"},
		{2, "background", QAccessible::Pane, ""},
		{2, "HostList", QAccessible::List, "Host List"},
		{2, "SldDelay", QAccessible::Slider, "Update Frequency"},
		{1, nullptr, QAccessible::Dialog, "Host Editor"},
		{1, "background", QAccessible::Pane, ""},
		{1, "TxtLogin", QAccessible::EditableText, "Email Address"},
		{1, "TxtPassword", QAccessible::EditableText, "Password"},
		{1, "ChkProxy", QAccessible::CheckBox, "Proxy"},
		{1, "BtnCancel", QAccessible::Button, "Cancel"},
		{1, "BtnOK", QAccessible::Button, "Save"},
	};
	Show(list_window(2));
	Show(editor_like(1));
	for (const Case& c : cases) {
		SCOPED_TRACE(
			std::string(c.view != nullptr ? c.view : "window ") + std::to_string(c.window));
		OnQt([&] {
			QWidget* widget = TopLevel(c.window);
			ASSERT_NE(widget, nullptr);
			if (c.view != nullptr) {
				widget = widget->findChild<QWidget*>(c.view);
				ASSERT_NE(widget, nullptr);
				// The part that takes the input is what a screen reader
				// knows: a field's line edit, the slider itself.
				if (auto* edit = widget->findChild<QLineEdit*>())
					widget = edit;
				if (auto* slider = widget->findChild<QSlider*>())
					widget = slider;
			}
			QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
			ASSERT_NE(accessible, nullptr);
			EXPECT_EQ(accessible->role(), c.role);
			EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.name);
			// Checked for each row, so the password field must carry the state and every other
			// control and window must not.
			EXPECT_EQ(accessible->state().passwordEdit,
				std::string(c.view != nullptr ? c.view : "") == "TxtPassword");
		});
	}
}

TEST_F(QtBackend, AScreenReaderHearsTheSlidersValueInTheModelsWords)
{
	WindowSnapshot settings = list_window(2);
	// The empty string comes last on purpose: it must clear the words of the round before.
	for (const char* words : {"60 minutes", "1 day 2 hours", ""}) {
		SCOPED_TRACE(words);
		settings.views[3].valueText = words;
		Show(settings);
		OnQt([&] {
			auto* slider = TopLevel(2)->findChild<QWidget*>("SldDelay")->findChild<QSlider*>();
			QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
			ASSERT_NE(accessible, nullptr);
			EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), words);
		});
	}
}

TEST_F(QtBackend, AControlWithTheKeyboardShowsAFocusFrameAllRound)
{
	// The default button too, which some styles outline whether focused or
	// not; the frame lies inside the control, clear of such an outline.
	struct Case {
		uint32 window;
		const char* view;
	};
	const Case cases[] = {
		{1, "BtnOK"},
		{1, "BtnCancel"},
		{1, "ChkProxy"},
		{2, "SldDelay"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.view);
		Show(c.window == 1 ? editor_like(1) : list_window(2));
		OnQt([&] {
			QWidget* window = TopLevel(c.window);
			// A widget has the keyboard focus only in the active window, so without this the
			// assertion on hasFocus below could fail.
			window->activateWindow();
			QWidget* control = window->findChild<QWidget*>(c.view);
			ASSERT_NE(control, nullptr);
			if (auto* slider = control->findChild<QSlider*>())
				control = slider;
			// The picture before must be free of the frame, and the control may have been given
			// the focus when the window was shown.
			control->clearFocus();
			QImage before = control->grab().toImage();
			control->setFocus(Qt::TabFocusReason);
			ASSERT_TRUE(control->hasFocus());
			QImage after = control->grab().toImage();
			ASSERT_EQ(before.size(), after.size());
			// Each side of the frame: a line two pixels inside the edge
			// that changes somewhere along its middle half.
			int width = after.width();
			int height = after.height();
			// Walks a line of pixels and reports whether any differs between the two pictures. One
			// is enough, so dotted frames pass too.
			auto changed = [&](QPoint from, QPoint step, int length) {
				for (int i = 0; i < length; i++) {
					QPoint at = from + step * i;
					if (before.pixel(at) != after.pixel(at))
						return true;
				}
				return false;
			};
			const int inset = 2;
			// For BtnCancel, 85 by 24 pixels, the top line runs over 42 pixels from x 21 at y 2,
			// and the bottom one at y 21. Staying off the corners keeps one side's change from
			// counting for its neighbour.
			EXPECT_TRUE(changed(QPoint(width / 4, inset), QPoint(1, 0), width / 2)) << "top";
			EXPECT_TRUE(changed(QPoint(width / 4, height - 1 - inset), QPoint(1, 0), width / 2))
				<< "bottom";
			EXPECT_TRUE(changed(QPoint(inset, height / 4), QPoint(0, 1), height / 2)) << "left";
			EXPECT_TRUE(changed(QPoint(width - 1 - inset, height / 4), QPoint(0, 1), height / 2))
				<< "right";
		});
		// Removing the window lets the next row start from a new one, with no focus left over and
		// no modal editor blocking the settings window.
		fDisplay.RemoveWindow(c.window);
		OnQt([] {});
	}
}
