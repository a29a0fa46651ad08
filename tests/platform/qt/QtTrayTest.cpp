// A tray item of the Qt display in a real XEmbed tray, and how the display
// follows trays that come and go. Needs a desktop with a tray: ctest runs it
// on Xvfb with trayer only (desktop.QtTrayItem); run by hand elsewhere it is
// skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <xcb/xcb.h>

#include <InterfaceDefs.h>
#include <QtStatusNotifierItem.h>
#include <QtTrayItem.h>
#include <QtTrayWatcher.h>

#include "Eventually.h"
#include "HostileNames.h"
#include "SharedQtDisplay.h"
#include "ShownToolTip.h"
#include "TestSkip.h"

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

TEST(QtTrayItem, ShowsInTheTrayAndReportsClicksWhereTheyFell)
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
		ZEPHLY_SKIP() << "no tray on this desktop; ctest runs this on Xvfb with trayer";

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

	// The icon's tool tip shows the text as it is, markup included.
	for (const HostileName& entry : hostile_names()) {
		SCOPED_TRACE(entry.what);
		item.toolTip = entry.shown + ": Bad Password. (14:05)\nNo hosts yet";
		display.UpdateTrayItem(item);
		std::string shown;
		display.CallOnQtThread([&] { shown = shown_tool_tip(display.TrayItem(5)->ToolTip()); });
		EXPECT_EQ(shown, item.toolTip);
	}

	// Each click is reported where it fell (a menu opens there), not at the
	// icon's centre.
	struct {
		int xButton;
		uint32 buttons;
		QPoint at;
	} clicks[] = {
		{3, B_SECONDARY_MOUSE_BUTTON, embedded.center()},
		{3, B_SECONDARY_MOUSE_BUTTON, embedded.topLeft() + QPoint(2, 3)},
		{1, B_PRIMARY_MOUSE_BUTTON, embedded.bottomRight() - QPoint(3, 2)},
	};
	for (const auto& click : clicks) {
		host.Clear();
		std::string command = "xdotool mousemove " + std::to_string(click.at.x()) + " "
			+ std::to_string(click.at.y()) + " click " + std::to_string(click.xButton);
		ASSERT_EQ(std::system(command.c_str()), 0);
		std::vector<InputEvent> events = host.WaitForEvents(1);
		ASSERT_EQ(events.size(), 1u);
		TrayMouseDown reported = event_as<TrayMouseDown>(events[0]);
		EXPECT_EQ(reported.item, 5u);
		EXPECT_EQ(reported.buttons, click.buttons);
		// On an XEmbed tray: the click's place on the screen, and the point
		// in the view where the icon's place puts it.
		EXPECT_EQ(reported.screenWhere, BPoint(click.at.x(), click.at.y()));
		EXPECT_EQ(reported.where,
			BPoint(click.at.x() - embedded.left(), click.at.y() - embedded.top()));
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

namespace {

// Runs work on the Qt thread when the scope ends, however it ends: Qt
// objects made there are deleted there.
class OnQtThreadAtEnd {
public:
	explicit OnQtThreadAtEnd(std::function<void()> work) : fWork(std::move(work)) {}
	~OnQtThreadAtEnd() { SharedQtDisplay::Display().CallOnQtThread(fWork); }

private:
	std::function<void()> fWork;
};

// What gdbus prints for a call to the item, "" when the call failed.
std::string
call_item(const std::string& busName, const std::string& method, const std::string& arguments)
{
	std::string command = "timeout 10 gdbus call --session --dest " + busName
		+ " --object-path /StatusNotifierItem --method " + method + " " + arguments + " 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr)
		return "";
	std::string output;
	char buffer[4096];
	size_t read = 0;
	while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, read);
	return pclose(pipe) == 0 ? output : "";
}

std::string
item_property(const std::string& busName, const std::string& name)
{
	return call_item(busName, "org.freedesktop.DBus.Properties.Get",
		"org.kde.StatusNotifierItem " + name);
}

}  // namespace

// The item as a StatusNotifierItem host sees it, on the session bus of the
// desktop ctest makes (no host runs there: the test plays the host).
TEST(QtTrayItem, AsAStatusNotifierItemCarriesTitleIconTipAndTakesTheHostsPoints)
{
	if (std::system("command -v gdbus >/dev/null 2>&1") != 0)
		ZEPHLY_SKIP() << "gdbus is not installed";
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	bool connected = false;
	display.CallOnQtThread([&] { connected = QDBusConnection::sessionBus().isConnected(); });
	if (!connected)
		ZEPHLY_SKIP() << "no session bus; ctest runs this on a private one";

	std::mutex lock;
	std::vector<TrayMouseDown> clicks;
	std::unique_ptr<BPrivate::QtTrayItem> item;
	OnQtThreadAtEnd deleteItem([&] { item.reset(); });
	std::string busName;
	TrayItemSnapshot snapshot;
	snapshot.id = 77;
	snapshot.name = "Zephly";
	snapshot.width = 15;
	snapshot.height = 15;
	snapshot.toolTip = "home.example.org: Update Successful! (14:05)";
	auto image = std::make_shared<ViewImage>();
	image->width = 16;
	image->height = 16;
	image->rgba.assign(16 * 16 * 4, 0);
	// The first pixel opaque blue 200, green 10, red 20 (stored blue first);
	// the others transparent.
	image->rgba[0] = 200;
	image->rgba[1] = 10;
	image->rgba[2] = 20;
	image->rgba[3] = 255;
	snapshot.image = image;
	display.CallOnQtThread([&] {
		item = std::make_unique<BPrivate::QtTrayItem>(77,
			[&](uint32 buttons, BPoint where, BPoint screenPoint) {
				std::lock_guard<std::mutex> hold(lock);
				clicks.push_back(TrayMouseDown{.item = 77,
					.where = where,
					.screenWhere = screenPoint,
					.buttons = buttons});
			});
		item->Apply(snapshot);
		item->Show(BPrivate::QtTrayWatcher::Kind::kStatusNotifier);
		busName = item->StatusNotifier()->BusName().toStdString();
	});

	EXPECT_TRUE(eventually([&] { return !item_property(busName, "Title").empty(); }));
	EXPECT_EQ(item_property(busName, "Title"), "(<'Zephly Updater'>,)\n");
	std::string toolTip = item_property(busName, "ToolTip");
	EXPECT_NE(toolTip.find("'Zephly Updater', 'home.example.org: Update Successful! (14:05)'"),
		std::string::npos)
		<< toolTip;
	// ARGB in network byte order, at the view's own size and larger ones.
	std::string pixmaps = item_property(busName, "IconPixmap");
	EXPECT_NE(pixmaps.find("(16, 16, [byte 0xff, 0x14, 0x0a, 0xc8, 0x00,"), std::string::npos)
		<< pixmaps.substr(0, 200);
	EXPECT_NE(pixmaps.find("(32, 32, ["), std::string::npos);
	// The tooltip follows the view's.
	snapshot.toolTip = "No hosts yet";
	display.CallOnQtThread([&] { item->Apply(snapshot); });
	EXPECT_NE(item_property(busName, "ToolTip").find("'Zephly Updater', 'No hosts yet'"),
		std::string::npos);
	// Hosts read the text as markup: it comes escaped.
	for (const HostileName& entry : hostile_names()) {
		SCOPED_TRACE(entry.what);
		snapshot.toolTip = entry.shown;
		display.CallOnQtThread([&] { item->Apply(snapshot); });
		toolTip = item_property(busName, "ToolTip");
		EXPECT_NE(toolTip.find("'Zephly Updater', '" + entry.markup + "'"), std::string::npos)
			<< toolTip;
	}

	struct {
		const char* method;
		uint32 buttons;
	} calls[] = {
		{"org.kde.StatusNotifierItem.ContextMenu", B_SECONDARY_MOUSE_BUTTON},
		{"org.kde.StatusNotifierItem.Activate", B_PRIMARY_MOUSE_BUTTON},
	};
	for (const auto& call : calls) {
		SCOPED_TRACE(call.method);
		{
			std::lock_guard<std::mutex> hold(lock);
			clicks.clear();
		}
		ASSERT_EQ(call_item(busName, call.method, "300 200"), "()\n");
		ASSERT_TRUE(eventually([&] {
			std::lock_guard<std::mutex> hold(lock);
			return !clicks.empty();
		}));
		std::lock_guard<std::mutex> hold(lock);
		EXPECT_EQ(clicks[0].buttons, call.buttons);
		// The host's point, where the menu opens; the view's centre, as the
		// host tells nothing of the icon's place.
		EXPECT_EQ(clicks[0].screenWhere, BPoint(300, 200));
		EXPECT_EQ(clicks[0].where, BPoint(7.5f, 7.5f));
	}

	display.CallOnQtThread([&] { item.reset(); });
	// Gone from the bus with it.
	EXPECT_TRUE(eventually([&] { return item_property(busName, "Title").empty(); }));
}

namespace {

// A StatusNotifierWatcher whose host comes and goes when the test says: it
// answers IsStatusNotifierHostRegistered, takes registrations and signals
// its hosts' coming and going, as the real ones do.
class FakeStatusNotifierWatcher : public QDBusVirtualObject {
public:
	QString introspect(const QString&) const override { return QString(); }

	bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
	{
		if (message.member() == QLatin1String("Get")) {
			connection.send(message.createReply(QVariant::fromValue(QDBusVariant(host.load()))));
			questions++;
			return true;
		}
		if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
			connection.send(message.createReply());
			return true;
		}
		return false;
	}

	// On the Qt thread, as the connection lives there.
	void SetHost(bool now, const QDBusConnection& connection)
	{
		host = now;
		connection.send(QDBusMessage::createSignal(BPrivate::QtStatusNotifierItem::kWatcherPath,
			BPrivate::QtStatusNotifierItem::kWatcherInterface,
			now ? QStringLiteral("StatusNotifierHostRegistered")
				: QStringLiteral("StatusNotifierHostUnregistered")));
	}

	std::atomic<bool> host{false};
	std::atomic<int> questions{0};
};

}  // namespace

// A watcher alone is no tray: its items show only once a host registers with
// it, and until then (and after the host left) the XEmbed tray holds them.
// The watcher is asked once when it comes and when a host leaves; the rest
// it tells by its signals.
TEST(QtTrayItem, AStatusNotifierWatcherCountsOnlyWithAHost)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	bool connected = false;
	display.CallOnQtThread([&] { connected = QDBusConnection::sessionBus().isConnected(); });
	if (!connected || !display.HasTray())
		ZEPHLY_SKIP() << "no session bus or no XEmbed tray; ctest runs this on both";
	using Kind = BPrivate::QtTrayWatcher::Kind;

	std::atomic<Kind> kind{Kind::kNone};
	std::unique_ptr<BPrivate::QtTrayWatcher> trays;
	// Made on the Qt thread, where its D-Bus calls are delivered.
	std::unique_ptr<FakeStatusNotifierWatcher> fake;
	OnQtThreadAtEnd deleteBoth([&] {
		trays.reset();
		fake.reset();
	});
	const QString connectionName = QStringLiteral("fake-status-notifier-watcher");
	display.CallOnQtThread([&] {
		trays = std::make_unique<BPrivate::QtTrayWatcher>([&](Kind now) { kind = now; });
		kind = trays->Current();
	});
	ASSERT_EQ(kind.load(), Kind::kXEmbed);

	bool registered = false;
	display.CallOnQtThread([&] {
		fake = std::make_unique<FakeStatusNotifierWatcher>();
		QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
			connectionName);
		registered = bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), fake.get())
			&& bus.registerService(BPrivate::QtStatusNotifierItem::kWatcherService);
	});
	ASSERT_TRUE(registered);
	// Asked when it came; its "no host" keeps the XEmbed tray.
	ASSERT_TRUE(eventually([&] { return fake->questions.load() >= 1; }));
	EXPECT_EQ(kind.load(), Kind::kXEmbed);

	// (Each signal is sent after the answers before it: the watcher hears
	// them in that order.)
	display.CallOnQtThread([&] { fake->SetHost(true, QDBusConnection(connectionName)); });
	EXPECT_TRUE(eventually([&] { return kind.load() == Kind::kStatusNotifier; }));

	display.CallOnQtThread([&] { fake->SetHost(false, QDBusConnection(connectionName)); });
	EXPECT_TRUE(eventually([&] { return kind.load() == Kind::kXEmbed; }));
	EXPECT_GE(fake->questions.load(), 2) << "the watcher was not asked whether a host is left";

	display.CallOnQtThread([&] { fake->SetHost(true, QDBusConnection(connectionName)); });
	EXPECT_TRUE(eventually([&] { return kind.load() == Kind::kStatusNotifier; }));
	display.CallOnQtThread([&] {
		QDBusConnection bus(connectionName);
		bus.unregisterService(BPrivate::QtStatusNotifierItem::kWatcherService);
		bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
		QDBusConnection::disconnectFromBus(connectionName);
	});
	EXPECT_TRUE(eventually([&] { return kind.load() == Kind::kXEmbed; }));
}

namespace {

// An XEmbed tray manager of the test's own, on an X connection of its own: it
// takes the screen's tray selection from whoever has it and announces itself
// as managers do; it goes, with its window, when it is deleted.
class FakeTrayManager {
public:
	FakeTrayManager()
	{
		int screenNumber = 0;
		fConnection = xcb_connect(nullptr, &screenNumber);
		if (xcb_connection_has_error(fConnection) != 0)
			return;
		xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(fConnection));
		for (int index = 0; index < screenNumber && screens.rem > 0; index++)
			xcb_screen_next(&screens);
		xcb_window_t root = screens.data->root;
		xcb_window_t window = xcb_generate_id(fConnection);
		xcb_create_window(fConnection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
			XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
		xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
		xcb_set_selection_owner(fConnection, window, selection, XCB_CURRENT_TIME);
		xcb_client_message_event_t announcement = {};
		announcement.response_type = XCB_CLIENT_MESSAGE;
		announcement.format = 32;
		announcement.window = root;
		announcement.type = Atom("MANAGER");
		announcement.data.data32[0] = XCB_CURRENT_TIME;
		announcement.data.data32[1] = selection;
		announcement.data.data32[2] = window;
		xcb_send_event(fConnection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
			reinterpret_cast<const char*>(&announcement));
		xcb_flush(fConnection);
		fOwns = true;
	}
	~FakeTrayManager() { xcb_disconnect(fConnection); }

	bool Owns() const { return fOwns; }

private:
	xcb_atom_t Atom(const std::string& name)
	{
		xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(fConnection,
			xcb_intern_atom(fConnection, 0, name.size(), name.c_str()), nullptr);
		xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
		std::free(reply);
		return atom;
	}

	xcb_connection_t* fConnection = nullptr;
	bool fOwns = false;
};

}  // namespace

// An XEmbed tray is followed by the X server's events alone: a manager that
// announces itself is the tray from then on (its end, not the old one's, is
// the tray's end), and one that comes after none was there brings it back.
// (Last in this file: the desktop's own tray is displaced for good.)
TEST(QtTrayItem, AnXEmbedTrayIsFollowedFromManagerToManager)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	if (!display.HasTray())
		ZEPHLY_SKIP() << "no XEmbed tray; ctest runs this on Xvfb with trayer";
	using Kind = BPrivate::QtTrayWatcher::Kind;

	std::atomic<Kind> kind{Kind::kNone};
	std::unique_ptr<BPrivate::QtTrayWatcher> trays;
	OnQtThreadAtEnd deleteWatcher([&] { trays.reset(); });
	display.CallOnQtThread([&] {
		trays = std::make_unique<BPrivate::QtTrayWatcher>([&](Kind now) { kind = now; });
		kind = trays->Current();
	});
	ASSERT_EQ(kind.load(), Kind::kXEmbed);

	for (int round = 0; round < 2; round++) {
		SCOPED_TRACE(round);
		auto manager = std::make_unique<FakeTrayManager>();
		ASSERT_TRUE(manager->Owns());
		// Round 0 takes over from the desktop's tray (nothing to see yet);
		// round 1 comes to a screen without a tray.
		if (round == 1) {
			EXPECT_TRUE(eventually([&] { return kind.load() == Kind::kXEmbed; }));
		}
		manager.reset();
		EXPECT_TRUE(eventually([&] { return kind.load() == Kind::kNone; }))
			<< "the end of the newest manager was not seen";
	}
}
