// The settings window on the real Qt display: clicking its real buttons and
// typing into the host editor's real line edits adds, edits and removes
// hosts, and the settings file shows each change.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include <DisplayConnection.h>
#include <Font.h>
#include <Message.h>
#include <RecordingWindow.h>
#include <SettingsLayout.h>
#include <SettingsWindow.h>
#include <TempSettingsDir.h>

#include "QtTestDriver.h"

namespace {

// Drives a SettingsWindow through the widgets Qt draws for it, then compares three views of the
// result: the widgets, the rows of the host list and the settings file. A fixture creates and
// shows the window for a test and shuts it down afterwards. Widgets are touched inside functions
// handed to qt.OnQt and are found by window title and object name, so these strings must match the
// real ones. Input takes effect asynchronously, so a test waits for a window to appear or hide,
// syncs on the window id, or polls the file before it relies on the outcome.
const char kSettingsTitle[] = "Zephly Client Settings";
const char kEditorTitle[] = "Host Editor";

// The named widget is a container, and the editable line is a QLineEdit somewhere below it.
// Returns null both when the name is unknown and when the container holds no line edit.
QLineEdit*
field(QWidget* window, const char* name)
{
	QWidget* control = window->findChild<QWidget*>(name);
	return control != nullptr ? control->findChild<QLineEdit*>() : nullptr;
}

// Turns edges that are inclusive on both sides into Qt's position and size, hence the added 1: (6,
// 6, 186, 106) becomes a rectangle at 6,6 of 181x101 pixels.
QRect
pixel_rect(float left, float top, float right, float bottom)
{
	return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left) + 1,
		static_cast<int>(bottom - top) + 1);
}

// Qt thread only. Every label, button and check box of the window whose
// text is wider or taller than the room its frame leaves for it; one line
// for each.
std::vector<std::string>
texts_that_do_not_fit(QWidget* window)
{
	std::vector<std::string> cut;
	auto check = [&](QWidget* widget, const QString& text, const QRect& room) {
		// Hidden widgets and empty texts cannot be cut off on screen, so they do not count.
		if (text.isEmpty() || !widget->isVisible())
			return;
		// With TextShowMnemonic the "&" that marks a shortcut letter is not measured as a
		// character of its own.
		QSize needed = widget->fontMetrics().size(Qt::TextShowMnemonic, text);
		if (needed.width() > room.width() || needed.height() > room.height()) {
			cut.push_back(window->windowTitle().toStdString() + ": \"" + text.toStdString()
				+ "\" needs " + std::to_string(needed.width()) + "x"
				+ std::to_string(needed.height()) + ", has " + std::to_string(room.width()) + "x"
				+ std::to_string(room.height()));
		}
	};
	for (QLabel* label : window->findChildren<QLabel*>())
		check(label, label->text(), label->contentsRect());
	for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
		QStyleOptionButton option;
		// Copies the button's own rectangle, state and font metrics into the option; the style
		// works out the room from these.
		option.initFrom(button);
		option.text = button->text();
		bool box = qobject_cast<QCheckBox*>(button) != nullptr;
		// The style knows how much a frame or a check box's indicator takes away, so the room
		// comes from it and not from the widget's full size. A check box needs its own
		// sub-element, because its text stands beside the indicator.
		QRect room = button->style()->subElementRect(
			box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
		check(button, button->text(), room);
	}
	return cut;
}

class QtSettingsWindow : public testing::Test {
protected:
	void SetUp() override
	{
		window = new SettingsWindow();
		window->Show();
		windowId = qt.WaitForWindow(kSettingsTitle);
		// A fatal failure here skips the test body, but TearDown still runs, so the window is shut
		// down in that case too.
		ASSERT_NE(windowId, 0u);
	}

	// As the application's destructor would: the window stops its update
	// thread before the process ends.
	void TearDown() override { quit_looper(window); }

	// The settings file as it is on disk now.
	BMessage File() const { return settings.ReadSettingsMessage(); }

	// Reads the file afresh and collects the key's values by index until the first lookup fails,
	// so a missing key gives an empty list. With one value per host, the order is that of the
	// hosts.
	std::vector<std::string> Stored(const char* key) const
	{
		BMessage file = File();
		std::vector<std::string> values;
		const char* value = nullptr;
		// The found text belongs to the message, so it is copied into a string while the message
		// is still alive.
		for (int32 i = 0; file.FindString(key, i, &value) == B_OK; i++)
			values.push_back(value);
		return values;
	}

	// Rereads the file on each try, because a change reaches the disk some time after the click.
	// An empty expected list is met as soon as the key has no values.
	bool WaitForStored(const char* key, const std::vector<std::string>& expected)
	{
		return eventually([&] { return Stored(key) == expected; });
	}

	std::vector<std::string> Rows()
	{
		std::vector<std::string> rows;
		qt.OnQt([&] {
			auto* list =
				QtTestDriver::ShownWindow(kSettingsTitle)->findChild<QListWidget*>("HostList");
			for (int i = 0; i < list->count(); i++)
				rows.push_back(list->item(i)->text().toStdString());
		});
		return rows;
	}

	// Returns without waiting for what the click sets off; callers follow it with a wait for a
	// window to show or hide, or with a Sync. A failed assertion inside the function given to OnQt
	// leaves only that function.
	void Click(const char* title, const char* button)
	{
		ASSERT_TRUE(qt.OnQt([&] {
			QWidget* shown = QtTestDriver::ShownWindow(title);
			ASSERT_NE(shown, nullptr) << title;
			QTest::mouseClick(shown->findChild<QPushButton*>(button), Qt::LeftButton);
		}));
	}

	void SelectRow(int row)
	{
		ASSERT_TRUE(qt.OnQt([&] {
			auto* list =
				QtTestDriver::ShownWindow(kSettingsTitle)->findChild<QListWidget*>("HostList");
			QRect place = list->visualItemRect(list->item(row));
			// Item rectangles are in the viewport's coordinates, and the viewport is the widget
			// that takes a list's mouse events, so the click goes there and not to the list
			// itself.
			QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
		}));
		// Comes before the caller presses a button that acts on the selected row.
		ASSERT_TRUE(qt.Sync(windowId));
	}

	// Fills the open editor's fields (replacing what they held) and saves.
	void EditAndSave(const std::vector<std::pair<const char*, const char*>>& texts)
	{
		ASSERT_NE(qt.WaitForWindow(kEditorTitle), 0u);
		ASSERT_TRUE(qt.OnQt([&] {
			QWidget* editor = QtTestDriver::ShownWindow(kEditorTitle);
			for (const auto& [name, text] : texts) {
				QLineEdit* line = field(editor, name);
				// Select all and Backspace empty the field by keyboard, as a user would. Fields
				// that are not named in texts keep what the editor put there.
				QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
				QTest::keyClick(line, Qt::Key_Backspace);
				QTest::keyClicks(line, text);
			}
			QTest::mouseClick(editor->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
		}));
		// The editor must be gone and the settings window synced before callers read the rows.
		ASSERT_TRUE(qt.WaitUntilHidden(kEditorTitle));
		ASSERT_TRUE(qt.Sync(windowId));
	}

	// Members are built in this order and destroyed in reverse, so the settings directory exists
	// before the Qt driver and outlives it.
	TempSettingsDir settings;
	QtTestDriver qt;
	SettingsWindow* window = nullptr;
	uint32 windowId = 0;
};

}  // namespace

TEST_F(QtSettingsWindow, WidgetsSitAtTheLayoutTableFrames)
{
	ASSERT_TRUE(qt.OnQt([] {
		QWidget* shown = QtTestDriver::ShownWindow(kSettingsTitle);
		// geometry() leaves out the window manager's frame. The edges give a client area of
		// 311x161 pixels at 10,40.
		EXPECT_EQ(shown->geometry(), pixel_rect(10, 40, 320, 200));
		EXPECT_EQ(shown->minimumSize(), QSize(301, 161));
		EXPECT_EQ(shown->maximumSize(), QSize(631, 401));
		EXPECT_FALSE(shown->windowFlags() & Qt::WindowMaximizeButtonHint);
		struct {
			const char* name;
			QRect frame;
		} controls[] = {
			{"HostList", pixel_rect(6, 6, 186, 106)},  // the list fills its scroll view
			{"BtnAddHost", pixel_rect(192, 8, 302, 31)},
			{"BtnEditHost", pixel_rect(192, 39, 302, 62)},
			{"BtnRemHost", pixel_rect(192, 70, 302, 93)},
			{"BtnClose", pixel_rect(196, 125, 298, 148)},
			{"SldDelay", pixel_rect(8, 108, 188, 152)},
		};
		for (const auto& control : controls) {
			QWidget* widget = shown->findChild<QWidget*>(control.name);
			ASSERT_NE(widget, nullptr) << control.name;
			EXPECT_EQ(widget->geometry(), control.frame) << control.name;
		}
		EXPECT_TRUE(shown->findChild<QPushButton*>("BtnClose")->isDefault());
		auto* slider = shown->findChild<QSlider*>();
		EXPECT_EQ(slider->minimum(), 1);
		EXPECT_EQ(slider->maximum(), 2800);
		EXPECT_EQ(slider->value(), 60);
		// The arrow key step of 60 is what SliderKeysStoreTheDelayOnceTheyAreStill counts on.
		EXPECT_EQ(slider->singleStep(), 60);
		EXPECT_EQ(slider->pageStep(), 600);
	}));
}

TEST_F(QtSettingsWindow, EveryTextOfBothWindowsFitsItsFrame)
{
	// The editor is opened first, so that both windows are visible when their texts are measured;
	// hidden widgets would be skipped.
	Click(kSettingsTitle, "BtnAddHost");
	ASSERT_NE(qt.WaitForWindow(kEditorTitle), 0u);
	ASSERT_TRUE(qt.OnQt([] {
		for (const char* title : {kSettingsTitle, kEditorTitle}) {
			QWidget* shown = QtTestDriver::ShownWindow(title);
			ASSERT_NE(shown, nullptr) << title;
			// Something was looked at: labels, buttons and check boxes.
			EXPECT_GE(shown->findChildren<QLabel*>().size(), 1) << title;
			EXPECT_GE(shown->findChildren<QAbstractButton*>().size(), 2) << title;
			for (const std::string& line : texts_that_do_not_fit(shown))
				ADD_FAILURE() << line;
		}
	}));

	// The model measures in the font the display draws with, at its size
	// (fonts are measured on the Qt thread only: Qt keeps a font cache for
	// each thread that touches them).
	int pixelSize = 0;
	qreal width = 0, ascent = 0, descent = 0;
	ASSERT_TRUE(qt.OnQt([&] {
		QFont drawn = QtTestDriver::ShownWindow(kEditorTitle)
						  ->findChild<QWidget*>("TxtHostname")
						  ->findChild<QLabel*>()
						  ->font();
		pixelSize = drawn.pixelSize();
		QFontMetricsF metrics(drawn);
		width = metrics.horizontalAdvance("Hostname:");
		ascent = metrics.ascent();
		descent = metrics.descent();
	}));
	EXPECT_EQ(pixelSize, 12);
	// Qt's metrics are fractional and the model's are whole pixels rounded up: a width of 57.3
	// would have to be reported as 58.
	EXPECT_EQ(be_plain_font->StringWidth("Hostname:"), std::ceil(width));
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_EQ(height.ascent, std::ceil(ascent));
	EXPECT_EQ(height.descent, std::ceil(descent));

	Click(kEditorTitle, "BtnCancel");
	ASSERT_TRUE(qt.WaitUntilHidden(kEditorTitle));
}

TEST_F(QtSettingsWindow, AddEditAndRemoveAHostByTheWidgets)
{
	Click(kSettingsTitle, "BtnAddHost");
	EditAndSave({{"TxtLogin", "me@example.org"}, {"TxtPassword", "pw-1"}, {"TxtHostname", "home"},
		{"TxtDomain", "example.org"}});
	EXPECT_EQ(Rows(), std::vector<std::string>{"home.example.org"});
	// Only the host name is waited for. The other keys are then read once, so they must have
	// reached the file together with it.
	ASSERT_TRUE(WaitForStored(kHostnameKey, {"home"}));
	EXPECT_EQ(Stored(kLoginKey), std::vector<std::string>{"me@example.org"});
	EXPECT_EQ(Stored(kPasswordKey), std::vector<std::string>{"pw-1"});
	EXPECT_EQ(Stored(kDomainKey), std::vector<std::string>{"example.org"});

	SelectRow(0);
	Click(kSettingsTitle, "BtnEditHost");
	ASSERT_NE(qt.WaitForWindow(kEditorTitle), 0u);
	ASSERT_TRUE(qt.OnQt([] {
		QWidget* editor = QtTestDriver::ShownWindow(kEditorTitle);
		EXPECT_EQ(field(editor, "TxtHostname")->text(), "home");
		// The editor must not show the stored password in its field, yet saving without touching
		// that field must keep it, as the checks after the next save show.
		EXPECT_NE(field(editor, "TxtPassword")->text(), "pw-1");
	}));
	EditAndSave({{"TxtHostname", "office"}});
	EXPECT_EQ(Rows(), std::vector<std::string>{"office.example.org"});
	ASSERT_TRUE(WaitForStored(kHostnameKey, {"office"}));
	// The password field was left alone: the stored password stays.
	EXPECT_EQ(Stored(kPasswordKey), std::vector<std::string>{"pw-1"});

	SelectRow(0);
	Click(kSettingsTitle, "BtnRemHost");
	ASSERT_TRUE(qt.Sync(windowId));
	EXPECT_TRUE(Rows().empty());
	ASSERT_TRUE(WaitForStored(kHostnameKey, {}));
}

TEST_F(QtSettingsWindow, CloseHidesTheWindowAndStoresItsFrame)
{
	ASSERT_TRUE(qt.OnQt([] { QtTestDriver::ShownWindow(kSettingsTitle)->move(150, 90); }));
	ASSERT_TRUE(qt.Sync(windowId));
	QPoint client;
	// move() places the window including its frame, while geometry() is the area inside it, so the
	// expected position is read back and not taken from 150, 90.
	ASSERT_TRUE(
		qt.OnQt([&] { client = QtTestDriver::ShownWindow(kSettingsTitle)->geometry().topLeft(); }));
	Click(kSettingsTitle, "BtnClose");
	ASSERT_TRUE(qt.WaitUntilHidden(kSettingsTitle));
	EXPECT_TRUE(eventually([&] {
		BRect stored;
		// BRect edges are inclusive, so a window 311 pixels wide and 161 high ends at x + 310 and
		// y + 160.
		return File().FindRect(kSettingsWindowKey, &stored) == B_OK
			&& stored == BRect(client.x(), client.y(), client.x() + 310, client.y() + 160);
	}));
}

TEST_F(QtSettingsWindow, SliderKeysStoreTheDelayOnceTheyAreStill)
{
	ASSERT_TRUE(qt.OnQt([] {
		auto* slider = QtTestDriver::ShownWindow(kSettingsTitle)->findChild<QSlider*>();
		slider->setFocus();
		// The slider starts at 60 and moves 60 for each key: 60 + 6 * 60 = 420.
		for (int step = 0; step < 6; step++)
			QTest::keyClick(slider, Qt::Key_Right);
	}));
	EXPECT_TRUE(eventually([&] {
		int32 delay = 0;
		return File().FindInt32(kUpdateDelayKey, &delay) == B_OK && delay == 420;
	}));
	// Storing the delay must not move the slider away from the value the keys gave it.
	ASSERT_TRUE(qt.OnQt([] {
		EXPECT_EQ(QtTestDriver::ShownWindow(kSettingsTitle)->findChild<QSlider*>()->value(), 420);
	}));
}

TEST_F(QtSettingsWindow, EnterIsCloseWhereverTheKeyboardIsAndSpacePressesTheFocusedButton)
{
	struct Case {
		const char* focus;
		Qt::Key key;
		bool closes;
	};
	// Return and Enter are separate Qt keys, the second being the keypad's. On a focused button
	// they must still trigger Close and not that button, while Space presses the button itself.
	const Case cases[] = {
		{"BtnAddHost", Qt::Key_Return, true},
		{"BtnRemHost", Qt::Key_Enter, true},
		{"HostList", Qt::Key_Return, true},
		{"SldDelay", Qt::Key_Return, true},
		{"BtnAddHost", Qt::Key_Space, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.focus) + ", key " + std::to_string(c.key));
		// The same window object serves all the cases, so it is shown again after a case that
		// closed it.
		window->Show();
		ASSERT_NE(qt.WaitForWindow(kSettingsTitle), 0u);
		ASSERT_TRUE(qt.OnQt([&] {
			QWidget* shown = QtTestDriver::ShownWindow(kSettingsTitle);
			QWidget* control = shown->findChild<QWidget*>(c.focus);
			ASSERT_NE(control, nullptr);
			// SldDelay names a container; the keyboard focus and the key have to go to the QSlider
			// inside it.
			if (auto* slider = control->findChild<QSlider*>())
				control = slider;
			control->setFocus();
			QTest::keyClick(control, c.key);
		}));
		if (c.closes) {
			EXPECT_TRUE(qt.WaitUntilHidden(kSettingsTitle));
		} else {
			// Space on "Add Host" opens the editor over the window.
			ASSERT_NE(qt.WaitForWindow(kEditorTitle), 0u);
			Click(kEditorTitle, "BtnCancel");
			ASSERT_TRUE(qt.WaitUntilHidden(kEditorTitle));
		}
		ASSERT_TRUE(qt.Sync(windowId));
		// After Return on "Add Host" this shows that the button was not pressed as well: no editor
		// may be open. After the Space case it confirms that Cancel closed the editor.
		ASSERT_TRUE(qt.OnQt([] { EXPECT_EQ(QtTestDriver::ShownWindow(kEditorTitle), nullptr); }));
	}
}
