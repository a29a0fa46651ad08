// Pop-up menus, alerts and tray items of the Qt display, given as snapshots
// and answered through the real Qt widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <QtAlertBox.h>

#include "SharedQtDisplay.h"

using BPrivate::AlertButtonPressed;
using BPrivate::AlertSnapshot;
using BPrivate::InputEvent;
using BPrivate::MenuClosed;
using BPrivate::MenuItemChosen;
using BPrivate::MenuSnapshot;

namespace {

// The display and host are shared by all these tests, and SetUp empties only what the host
// recorded. A menu or alert left open would still be there for the next test, so each test closes
// what it shows.
class QtMenusAndAlerts : public testing::Test {
protected:
	void SetUp() override { SharedQtDisplay::Host().Clear(); }

	// An ASSERT that fails inside the work leaves only that lambda, and the one here leaves only
	// this helper; the test body runs on in both cases. Callers capture locals by reference, so
	// the work must be finished when the call returns.
	void OnQt(const std::function<void()>& work)
	{
		ASSERT_TRUE(SharedQtDisplay::Display().CallOnQtThread(work));
	}

	// Looks at Qt's widgets, so it is called inside OnQt. A menu that is hidden but not yet
	// deleted counts as closed; with none visible the result is null.
	static QMenu* OpenMenu()
	{
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible())
				return menu;
		}
		return nullptr;
	}

	// Returns the first visible box in Qt's list, which is unambiguous only while a test has one
	// alert open at a time.
	static QMessageBox* OpenAlert()
	{
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
				return box;
		}
		return nullptr;
	}

	// The separator takes index 1, so reported indices count it: Quit is 3, not 2.
	static MenuSnapshot TrayMenu(uint32 id, BPoint where)
	{
		MenuSnapshot menu;
		menu.id = id;
		menu.name = "ZephlyPopup";
		menu.where = where;
		menu.items.resize(4);
		menu.items[0].label = "Show Settings";
		menu.items[1].separator = true;
		menu.items[2].label = "About Zephly Updater";
		menu.items[3].label = "Quit";
		return menu;
	}

	RecordingDisplayHost& fHost = SharedQtDisplay::Host();
	BPrivate::QtDisplay& fDisplay = SharedQtDisplay::Display();
};

}  // namespace

TEST_F(QtMenusAndAlerts, AMenuOpensAtThePointAndReportsTheChoiceOnce)
{
	fDisplay.ShowMenu(TrayMenu(7, BPoint(100, 120)));
	OnQt([] {
		QMenu* menu = OpenMenu();
		ASSERT_NE(menu, nullptr);
		EXPECT_EQ(menu->pos(), QPoint(100, 120));
		QList<QAction*> actions = menu->actions();
		ASSERT_EQ(actions.size(), 4);
		EXPECT_EQ(actions[0]->text(), "Show Settings");
		EXPECT_TRUE(actions[1]->isSeparator());
		EXPECT_EQ(actions[2]->text(), "About Zephly Updater");
		EXPECT_EQ(actions[3]->text(), "Quit");
		// The geometry is in the menu's own coordinates, as mouseClick expects, so the click
		// passes through the menu's real mouse handling instead of triggering the action directly.
		QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[3]).center());
	});
	std::vector<InputEvent> events = fHost.WaitForEvents(1);
	ASSERT_EQ(events.size(), 1u);
	EXPECT_EQ(event_as<MenuItemChosen>(events[0]).menu, 7u);
	EXPECT_EQ(event_as<MenuItemChosen>(events[0]).index, 3);
	OnQt([] { EXPECT_EQ(OpenMenu(), nullptr); });
	// An empty round trip gives the Qt thread one more turn, so that a late second report could
	// still arrive before the events are counted.
	OnQt([] {});
	EXPECT_EQ(fHost.Events().size(), 1u);
}

TEST_F(QtMenusAndAlerts, AMenuShowsWhichItemsAreMarkedAndWhichCannotBeChosen)
{
	MenuSnapshot shown = TrayMenu(10, BPoint(20, 20));
	shown.items[0].marked = true;
	shown.items[2].enabled = false;
	fDisplay.ShowMenu(shown);
	OnQt([] {
		QMenu* menu = OpenMenu();
		ASSERT_NE(menu, nullptr);
		QList<QAction*> actions = menu->actions();
		ASSERT_EQ(actions.size(), 4);
		// Row 0 is the marked item, row 2 the disabled one and row 3 an untouched one for
		// comparison. The separator is left out. An unmarked item must not even be checkable.
		const struct {
			int action;
			bool checked, enabled;
		} rows[] = {{0, true, true}, {2, false, false}, {3, false, true}};
		for (const auto& row : rows) {
			SCOPED_TRACE(actions[row.action]->text().toStdString());
			EXPECT_EQ(actions[row.action]->isCheckable(), row.checked);
			EXPECT_EQ(actions[row.action]->isChecked(), row.checked);
			EXPECT_EQ(actions[row.action]->isEnabled(), row.enabled);
		}
	});
	fDisplay.CloseMenu(10);
	OnQt([] { EXPECT_EQ(OpenMenu(), nullptr); });
}

TEST_F(QtMenusAndAlerts, AMenuClosedByTheUserOrByTheModel)
{
	fDisplay.ShowMenu(TrayMenu(8, BPoint(10, 10)));
	OnQt([] { QTest::keyClick(OpenMenu(), Qt::Key_Escape); });
	std::vector<InputEvent> events = fHost.WaitForEvents(1);
	ASSERT_EQ(events.size(), 1u);
	EXPECT_EQ(event_as<MenuClosed>(events[0]).menu, 8u);

	// Closed by the model: nothing is reported.
	fHost.Clear();
	fDisplay.ShowMenu(TrayMenu(9, BPoint(10, 10)));
	// Shows that the menu really opened; otherwise the checks after CloseMenu would also pass for
	// a menu that never appeared.
	OnQt([] { ASSERT_NE(OpenMenu(), nullptr); });
	fDisplay.CloseMenu(9);
	OnQt([] { EXPECT_EQ(OpenMenu(), nullptr); });
	OnQt([] {});
	EXPECT_TRUE(fHost.Events().empty());
}

TEST_F(QtMenusAndAlerts, AnAlertDoesNotBlockAndReportsItsButton)
{
	// In the last row the box is closed without a button, and the report is 1, the same as
	// pressing Save.
	struct {
		std::vector<std::string> buttons;
		int32 click;  // -1: close the box instead
		int32 reported;
	} cases[] = {
		{{"OK"}, 0, 0},
		{{"Cancel", "Save"}, 0, 0},
		{{"Cancel", "Save"}, 1, 1},
		{{"Cancel", "Save"}, -1, 1},
	};
	uint32 id = 20;
	for (const auto& c : cases) {
		fHost.Clear();
		AlertSnapshot alert;
		// A fresh id for each case, 21 to 24, ties the reported event to this alert and not to an
		// earlier one.
		alert.id = ++id;
		alert.text = "Operation not permitted";
		alert.buttons = c.buttons;
		alert.type = 1;
		fDisplay.ShowAlert(alert);
		OnQt([&] {
			QMessageBox* box = OpenAlert();
			ASSERT_NE(box, nullptr);
			EXPECT_FALSE(box->isModal());
			EXPECT_EQ(box->text(), "Operation not permitted");
			QList<QAbstractButton*> buttons = box->buttons();
			ASSERT_EQ(buttons.size(), static_cast<qsizetype>(c.buttons.size()));
			// Has to return before the loop below, which would otherwise index c.buttons with -1.
			if (c.click < 0) {
				box->close();
				return;
			}
			// Buttons are matched by label, so the test does not depend on the order in which Qt
			// lists them.
			for (QAbstractButton* button : buttons) {
				if (button->text().toStdString() == c.buttons[c.click])
					QTest::mouseClick(button, Qt::LeftButton);
			}
		});
		std::vector<InputEvent> events = fHost.WaitForEvents(1);
		ASSERT_EQ(events.size(), 1u);
		EXPECT_EQ(event_as<AlertButtonPressed>(events[0]).alert, id);
		EXPECT_EQ(event_as<AlertButtonPressed>(events[0]).index, c.reported);
	}
	// Every box disposed of itself; one the model closes reports nothing.
	fHost.Clear();
	AlertSnapshot alert;
	alert.id = ++id;
	alert.buttons = {"OK"};
	fDisplay.ShowAlert(alert);
	fDisplay.CloseAlert(id);
	// One turn of the Qt thread for a deletion that is put off, before the next call looks at what
	// remains.
	OnQt([] {});
	OnQt([] {
		// Unlike OpenAlert this does not ask for visibility: a box from any case above that was
		// hidden but not deleted fails here.
		for (QWidget* widget : QApplication::topLevelWidgets())
			EXPECT_EQ(qobject_cast<QMessageBox*>(widget), nullptr);
	});
	EXPECT_TRUE(fHost.Events().empty());
}

TEST_F(QtMenusAndAlerts, AnAlertOpensCentredWhereTheModelPutsItAsADialogThatCannotBeMinimised)
{
	// The model's frame is smaller than the box Qt makes for the text; the
	// centre is what counts.
	struct {
		const char* text;
		BRect frame;
		// A BRect includes its right and bottom edges, so the centre is (left + right + 1) / 2:
		// (357 + 666 + 1) / 2 = 512 and (334 + 433 + 1) / 2 = 384.
		QPoint centre;
	} cases[] = {
		{"Short", BRect(357, 334, 666, 433), QPoint(512, 384)},
		{"Zephly Updater\nVersion 1.0\n\nKeeps your dynamic-DNS hosts pointed at this machine's "
		 "address, quietly, from the tray.",
			BRect(357, 334, 666, 433), QPoint(512, 384)},
		{"Off the middle", BRect(100, 50, 409, 149), QPoint(255, 100)},
	};
	uint32 id = 40;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		AlertSnapshot alert;
		alert.id = ++id;
		alert.text = c.text;
		alert.buttons = {"OK"};
		alert.frame = c.frame;
		fDisplay.ShowAlert(alert);
		OnQt([&] {
			QMessageBox* box = OpenAlert();
			ASSERT_NE(box, nullptr);
			// The client area, as the model's frame is; half a pixel off
			// where the size is odd.
			QRect client = box->geometry();
			// Computed in floating point because QRect::center() rounds to whole pixels. A box 225
			// wide at 400 has its centre at 512.5, just within the tolerance.
			EXPECT_NEAR(client.left() + client.width() / 2.0, c.centre.x(), 0.5);
			EXPECT_NEAR(client.top() + client.height() / 2.0, c.centre.y(), 0.5);
			EXPECT_EQ(box->windowType(), Qt::Dialog);
			EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
			EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
			// Equal minimum and maximum sizes mean the user cannot resize the box.
			EXPECT_EQ(box->minimumSize(), box->maximumSize());
		});
		// Closed before the next case, since OpenAlert would otherwise be able to find this box
		// again.
		fDisplay.CloseAlert(id);
		OnQt([] {});
	}
}

TEST_F(QtMenusAndAlerts, NoTrayWithoutADesktopThatOffersOne)
{
	// The answer depends on the desktop: the tests in QtTrayTest.cpp need the same call to return
	// true where a tray runs.
	EXPECT_FALSE(fDisplay.HasTray());
}
