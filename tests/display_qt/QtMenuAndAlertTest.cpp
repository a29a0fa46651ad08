// Pop-up menus, alerts and tray items of the Qt display, driven through the
// real Qt widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <QtAlertBox.h>
#include <QtDisplay.h>
#include <QtPopupMenu.h>
#include <QtTrayItem.h>

#include "SharedQtDisplay.h"

using BPrivate::QtAlertBox;
using BPrivate::QtDisplay;
using BPrivate::QtPopupMenu;

// Drives the widgets on the Qt thread and judges their answers on the test thread. OnQt hands over
// a closure through CallOnQtThread; inside it a test opens a menu or box, checks it, and clicks or
// closes it. The callback stores the reported index in an atomic that starts at -2, a value no
// test expects as an answer, and WaitFor polls that atomic until it changes. The atomics are
// locals captured by reference, so a test has to wait for the report before they go out of scope.
class QtMenusAndAlerts : public testing::Test {
protected:
	void OnQt(const std::function<void()>& work)
	{
		ASSERT_TRUE(SharedQtDisplay::Display().CallOnQtThread(work));
	}

	// Waits until value differs from unset, letting the Qt thread run.
	int32_t WaitFor(const std::atomic<int32_t>& value, int32_t unset)
	{
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		// At the deadline the unset value comes back, so a report that never arrives fails the
		// caller's comparison and does not hang the run.
		while (value.load() == unset && std::chrono::steady_clock::now() < deadline) {
			OnQt([] {});
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return value.load();
	}
};

TEST_F(QtMenusAndAlerts, AMenuOpensAtThePointAndReportsTheChoiceOnce)
{
	std::vector<QtPopupMenu::Item> items(4);
	items[0].label = "Show Settings";
	items[1].separator = true;
	items[2].label = "About Zephly Updater";
	items[3].label = "Quit";

	std::atomic<int32_t> chosen{-2};
	std::atomic<int32_t> reports{0};
	OnQt([&] {
		QMenu* menu = QtPopupMenu::Popup(items, QPoint(100, 120), [&](int32_t index) {
			chosen = index;
			reports++;
		});
		EXPECT_TRUE(menu->isVisible());
		EXPECT_EQ(menu->pos(), QPoint(100, 120));
		QList<QAction*> actions = menu->actions();
		ASSERT_EQ(actions.size(), 4);
		EXPECT_EQ(actions[0]->text(), "Show Settings");
		EXPECT_TRUE(actions[1]->isSeparator());
		EXPECT_EQ(actions[3]->text(), "Quit");
		// The separator takes an index of its own, so "About Zephly Updater" is 2, not 1.
		QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[2]).center());
	});
	EXPECT_EQ(WaitFor(chosen, -2), 2);
	// One more turn of the Qt thread gives a second report the chance to be counted.
	OnQt([] {});
	EXPECT_EQ(reports.load(), 1);

	chosen = -2;
	OnQt([&] {
		// Closed with nothing chosen, the menu still reports, with -1.
		QMenu* menu = QtPopupMenu::Popup(items, QPoint(10, 10), [&](int32_t index) { chosen = index; });
		menu->close();
	});
	EXPECT_EQ(WaitFor(chosen, -2), -1);
}

TEST_F(QtMenusAndAlerts, AnAlertDoesNotBlockAndReportsItsButton)
{
	// Closing the two-button box reports 1, the index of its last button, just as clicking "Save"
	// does.
	struct {
		std::vector<std::string> buttons;
		int32_t click;	// -1: close the box instead
		int32_t reported;
	} cases[] = {
		{{"OK"}, 0, 0},
		{{"Cancel", "Save"}, 0, 0},
		{{"Cancel", "Save"}, 1, 1},
		{{"Cancel", "Save"}, -1, 1},
	};
	for (const auto& c : cases) {
		std::atomic<int32_t> reported{-2};
		OnQt([&] {
			QMessageBox* box = QtAlertBox::Show("", "Operation not permitted", c.buttons,
				QtAlertBox::kInfo, [&](int32_t index) { reported = index; });
			EXPECT_TRUE(box->isVisible());
			EXPECT_FALSE(box->isModal());
			EXPECT_EQ(box->text(), "Operation not permitted");
			QList<QAbstractButton*> buttons = box->buttons();
			ASSERT_EQ(buttons.size(), static_cast<qsizetype>(c.buttons.size()));
			if (c.click < 0) {
				box->close();
				return;
			}
			for (QAbstractButton* button : buttons) {
				if (button->text().toStdString() == c.buttons[c.click])
					QTest::mouseClick(button, Qt::LeftButton);
			}
		});
		EXPECT_EQ(WaitFor(reported, -2), c.reported);
	}
	// Every box disposed of itself.
	OnQt([] {
		for (QWidget* widget : QApplication::topLevelWidgets())
			EXPECT_EQ(qobject_cast<QMessageBox*>(widget), nullptr);
	});
}

TEST_F(QtMenusAndAlerts, NoTrayWithoutADesktopThatOffersOne)
{
	// Starts as true so that a call that never ran fails the check.
	bool available = true;
	OnQt([&] { available = BPrivate::QtTrayItem::Available(); });
	EXPECT_FALSE(available);
	EXPECT_FALSE(SharedQtDisplay::Display().HasTray());
}
