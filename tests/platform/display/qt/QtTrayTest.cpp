// A tray item of the Qt display in a real XEmbed tray. Needs a desktop with
// a tray: ctest runs it on Xvfb with trayer only (desktop.QtTrayItem); run by
// hand elsewhere it is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <QApplication>

#include <InterfaceDefs.h>
#include <QtTrayItem.h>

#include "Eventually.h"
#include "SharedQtDisplay.h"

using BPrivate::InputEvent;
using BPrivate::MenuItemChosen;
using BPrivate::TrayItemSnapshot;
using BPrivate::TrayMouseDown;
using BPrivate::ViewImage;

namespace {

// A shell line that prints the tree below trayer's panel: the tray's icons.
const std::string kTrayTree =
	"panel=$(timeout 10 xwininfo -root -tree"
	" | awk '/\"panel\": \\(\"panel\" \"trayer\"\\)/ { print $1; exit }');"
	" [ -n \"$panel\" ] && timeout 10 xwininfo -tree -id \"$panel\"";

// The zephly icon windows that the tray holds: only those in trayer's panel
// (Qt has other windows of the class, some only for a moment).
int
icons_in_tray()
{
	FILE* pipe = popen((kTrayTree + " | grep -c '(\"zephly\" '").c_str(), "r");
	if (pipe == nullptr)
		return -1;
	int count = -1;
	if (std::fscanf(pipe, "%d", &count) != 1)
		count = -1;
	pclose(pipe);
	return count;
}

// The icon window inside trayer's panel: its place on the screen.
QRect
icon_in_tray()
{
	FILE* pipe = popen(
		(kTrayTree
			+ " | awk '/\\(\"zephly\" \"zephly\"\\)/ { print $1; exit }'"
			  " | xargs -r -I{} timeout 10 xwininfo -id {} | awk '/Absolute upper-left X/ {x=$4} "
			  "/Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, "
			  "h}'")
			.c_str(),
		"r");
	if (pipe == nullptr)
		return QRect();
	int x = 0, y = 0, width = 0, height = 0;
	int read = std::fscanf(pipe, "%d %d %d %d", &x, &y, &width, &height);
	pclose(pipe);
	return read == 4 ? QRect(x, y, width, height) : QRect();
}

}  // namespace

TEST(QtTrayItem, ShowsInTheTrayAndReportsClicksWithTheirScreenPoint)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	RecordingDisplayHost& host = SharedQtDisplay::Host();
	// On the desktop that ctest makes for this test a tray is always there:
	// without one the test fails instead of passing as skipped.
	const char* trayPromised = std::getenv("ZEPHLY_DESKTOP_TRAY");
	const bool mustHaveTray = trayPromised != nullptr && std::string(trayPromised) == "1";
	if (!display.HasTray() && mustHaveTray)
		FAIL() << "the desktop's tray is not seen by the Qt display";
	if (!display.HasTray())
		GTEST_SKIP() << "no tray on this desktop; ctest runs this on Xvfb with trayer";

	TrayItemSnapshot item;
	item.id = 5;
	item.name = "Zephly";
	item.width = 15;
	item.height = 15;
	auto image = std::make_shared<ViewImage>();
	image->width = 16;
	image->height = 16;
	image->rgba.assign(16 * 16 * 4, 0);
	for (size_t pixel = 0; pixel < 16 * 8; pixel++) {
		image->rgba[pixel * 4] = 200;  // the upper half blue (B_RGBA32 order), the rest transparent
		image->rgba[pixel * 4 + 3] = 255;
	}
	item.image = image;
	host.Clear();
	display.UpdateTrayItem(item);

	QRect place;
	ASSERT_TRUE(eventually([&] {
		display.CallOnQtThread([&] {
			if (const BPrivate::QtTrayItem* tray = display.TrayItem(5))
				place = tray->Place();
		});
		return !place.isEmpty();
	})) << "the icon was not embedded in the tray";
	EXPECT_TRUE(eventually([] { return icons_in_tray() == 1; }))
		<< icons_in_tray() << " icons in the tray";
	// Where the tray put the icon, as the X server knows it.
	QRect embedded;
	ASSERT_TRUE(eventually([&] {
		embedded = icon_in_tray();
		return !embedded.isEmpty();
	}));

	struct {
		int xButton;
		uint32 buttons;
	} clicks[] = {{3, B_SECONDARY_MOUSE_BUTTON}, {1, B_PRIMARY_MOUSE_BUTTON}};
	for (const auto& click : clicks) {
		host.Clear();
		std::string command = "xdotool mousemove " + std::to_string(embedded.center().x()) + " "
			+ std::to_string(embedded.center().y()) + " click " + std::to_string(click.xButton);
		ASSERT_EQ(std::system(command.c_str()), 0);
		std::vector<InputEvent> events = host.WaitForEvents(1);
		ASSERT_EQ(events.size(), 1u);
		TrayMouseDown reported = event_as<TrayMouseDown>(events[0]);
		EXPECT_EQ(reported.item, 5u);
		EXPECT_EQ(reported.buttons, click.buttons);
		// On an XEmbed tray: the icon's place on the screen, and the point
		// in the view where that place puts it.
		EXPECT_EQ(reported.screenWhere, BPoint(embedded.center().x(), embedded.center().y()));
		EXPECT_EQ(reported.where,
			BPoint(embedded.center().x() - embedded.left(),
				embedded.center().y() - embedded.top()));
	}

	// A menu opened from the icon, chosen by keyboard, and the icon still
	// answers afterwards.
	for (int round = 0; round < 2; round++) {
		host.Clear();
		BPrivate::MenuSnapshot menu;
		menu.id = 40 + round;
		menu.where = BPoint(embedded.center().x(), embedded.center().y());
		menu.items.resize(2);
		menu.items[0].label = "Show Settings";
		menu.items[1].label = "Quit";
		display.ShowMenu(menu);
		ASSERT_TRUE(eventually([&] {
			bool open = false;
			display.CallOnQtThread([&] { open = QApplication::activePopupWidget() != nullptr; });
			return open;
		}));
		ASSERT_EQ(std::system("xdotool key Down Return"), 0);
		std::vector<InputEvent> events = host.WaitForEvents(1);
		ASSERT_EQ(events.size(), 1u);
		EXPECT_EQ(event_as<MenuItemChosen>(events[0]).index, 0);

		// Qt drops a press that comes while it is still closing the popup
		// (a user is never that quick), so the click is repeated a few
		// times, each after a pause, until the icon answers.
		events.clear();
		for (int attempt = 0; attempt < 5 && events.empty(); attempt++) {
			host.Clear();
			std::this_thread::sleep_for(std::chrono::milliseconds(300));
			std::string command = "xdotool mousemove " + std::to_string(embedded.center().x()) + " "
				+ std::to_string(embedded.center().y()) + " click 3";
			ASSERT_EQ(std::system(command.c_str()), 0);
			events = host.WaitForEventsFor(1, std::chrono::seconds(2));
		}
		ASSERT_EQ(events.size(), 1u) << "round " << round;
		EXPECT_TRUE(std::holds_alternative<TrayMouseDown>(events[0]));
	}

	display.RemoveTrayItem(5);
	EXPECT_TRUE(eventually([] { return icons_in_tray() == 0; }));
}
