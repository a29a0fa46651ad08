/*
 * Carries the program's windows, tray items, menus and alerts to Qt and the user's input back to
 * the host. Public calls made on other threads wrap their snapshot and queue it on fThread; the
 * work then runs on the Qt thread, which alone touches the maps of widgets, so those need no lock.
 * Questions such as ScreenFrame wait for their answer instead. Handlers given to the widgets end
 * in Deliver. Start must come before other work, since fThread drops what is posted while it is
 * not running, and Stop destroys the widgets on the Qt thread.
 */
#include <QtDisplay.h>

#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include <QtAlertBox.h>
#include <QtApplicationIdentity.h>
#include <QtNotifier.h>
#include <QtPopupMenu.h>
#include <QtTrayItem.h>
#include <QtTrayWatcher.h>
#include <QtWindow.h>
#include <StderrLine.h>

namespace BPrivate {

namespace {

// Set once Start has succeeded and cleared by Stop. Atomic, so Running can be asked from any
// thread.
std::atomic<QtDisplay*> sRunning{nullptr};
// Barriers of this display; far from any the headless driver would use.
std::atomic<uint64> sNextMarker{uint64(1) << 62};

}  // namespace

QtDisplay::QtDisplay(std::string platforms) : fPlatforms(std::move(platforms))
{
}

QtDisplay::~QtDisplay()
{
	// Needed before the members go: the maps are declared after fThread and so are destroyed
	// first, which would delete widgets on this thread while the Qt thread still ran.
	Stop();
}

QtDisplay*
QtDisplay::Running()
{
	return sRunning.load();
}

status_t
QtDisplay::Start(DisplayHost* host)
{
	// Set before the thread exists, because the tray watcher made during its set-up may already
	// deliver to the host.
	fHost = host;
	std::string reason;
	// Returns while Qt still starts: what the program hands the display
	// meanwhile waits in the thread's queue.
	status_t status = fThread.Start(
		fPlatforms,
		[this] {
			// A Wayland compositor places every window itself and tells no
			// client where; the frames the program keeps are wishes there.
			if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
				write_stderr_line(LinePriority::kNotice,
					"zephly: on Wayland, windows are placed by the compositor");
			WatchTrayOnQtThread();
		},
		&reason);
	if (status != B_OK)
		return status;
	sRunning.store(this);
	return B_OK;
}

void
QtDisplay::WatchTrayOnQtThread()
{
	fTrayWatcher = std::make_unique<QtTrayWatcher>([this](QtTrayWatcher::Kind kind) {
		for (auto& [id, item] : fTrayItems)
			item->Show(kind);
		// The host hears only of a change between some tray and none. A switch from one kind of
		// tray to another shows the items again but sends nothing, and a first answer of kNone
		// matches the initial false.
		bool available = kind != QtTrayWatcher::Kind::kNone;
		if (available == fTrayAvailable)
			return;
		fTrayAvailable = available;
		Deliver(TrayAvailabilityChanged{.available = available});
	});
}

void
QtDisplay::Stop()
{
	QtDisplay* self = this;
	// Clears the registration only if it is this display's; another display that has registered
	// since stays.
	sRunning.compare_exchange_strong(self, nullptr);
	// Widgets are destroyed on the Qt thread, before QApplication.
	fThread.Stop([this] { TearDownOnQtThread(); });
}

void
QtDisplay::UpdateWindow(WindowSnapshot snapshot)
{
	// std::function needs a closure that can be copied; sharing the snapshot lets it be copied
	// without copying the contents.
	auto shared = std::make_shared<const WindowSnapshot>(std::move(snapshot));
	fThread.Post([this, shared] { ApplyOnQtThread(*shared); });
}

void
QtDisplay::RemoveWindow(uint32 windowId)
{
	fThread.Post([this, windowId] { RemoveOnQtThread(windowId); });
}

BRect
QtDisplay::ScreenFrame() const
{
	// Kept when the thread is not running or there is no primary screen. QRect's right is left +
	// width - 1, which suits BRect's inclusive edges: 1024 by 768 becomes (0, 0, 1023, 767).
	QRect geometry(0, 0, 1024, 768);
	const_cast<QtDisplayThread&>(fThread).Call([&geometry] {
		if (QScreen* screen = QGuiApplication::primaryScreen())
			geometry = screen->geometry();
	});
	return BRect(geometry.left(), geometry.top(), geometry.right(), geometry.bottom());
}

bool
QtDisplay::HasTray() const
{
	bool available = false;
	// The watcher belongs to the Qt thread, so the question is asked there. If the thread has
	// stopped, the answer stays false.
	const_cast<QtDisplayThread&>(fThread).Call([this, &available] {
		available = fTrayWatcher && fTrayWatcher->Current() != QtTrayWatcher::Kind::kNone;
	});
	return available;
}

void
QtDisplay::TearDownOnQtThread()
{
	// The maps are emptied before anything is deleted, so a handler that runs during deletion
	// finds no entry and reports nothing. Alerts go before the windows, one of whose handles they
	// may have been given. A QPointer whose widget is already gone is null, and deleting null does
	// nothing.
	std::map<uint32, QPointer<QMenu>> menus;
	menus.swap(fMenus);
	for (auto& [id, menu] : menus)
		delete menu.data();
	std::map<uint32, QPointer<QMessageBox>> alerts;
	alerts.swap(fAlerts);
	for (auto& [id, alert] : alerts)
		delete alert.data();
	fTrayItems.clear();
	fTrayWatcher.reset();
	fWindows.clear();
}

void
QtDisplay::SetIdentity(ApplicationIdentity identity)
{
	auto shared = std::make_shared<const ApplicationIdentity>(std::move(identity));
	fThread.Post([shared] { QtApplicationIdentity::Apply(*shared); });
}

void
QtDisplay::UpdateTrayItem(TrayItemSnapshot item)
{
	auto shared = std::make_shared<const TrayItemSnapshot>(std::move(item));
	fThread.Post([this, shared] {
		// The first snapshot for an id makes the item; later ones update the same one.
		auto found = fTrayItems.find(shared->id);
		if (found == fTrayItems.end()) {
			uint32 itemId = shared->id;
			auto tray = std::make_unique<QtTrayItem>(itemId,
				[this, itemId](uint32 buttons, BPoint where, BPoint screenPoint) {
					Deliver(TrayMouseDown{.item = itemId,
						.where = where,
						.screenWhere = screenPoint,
						.buttons = buttons});
				});
			found = fTrayItems.emplace(itemId, std::move(tray)).first;
		}
		found->second->Apply(*shared);
		// While the watcher's answer is awaited the item waits too: the
		// answer shows every item (the watcher's change handler).
		if (!fTrayWatcher || fTrayWatcher->Settled())
			found->second->Show(
				fTrayWatcher ? fTrayWatcher->Current() : QtTrayWatcher::Kind::kNone);
	});
}

const QtTrayItem*
QtDisplay::TrayItem(uint32 itemId) const
{
	// The item stays owned by the map: the pointer is good only until the item is removed or the
	// display is torn down.
	auto found = fTrayItems.find(itemId);
	return found != fTrayItems.end() ? found->second.get() : nullptr;
}

void
QtDisplay::RemoveTrayItem(uint32 itemId)
{
	fThread.Post([this, itemId] { fTrayItems.erase(itemId); });
}

void
QtDisplay::ShowMenu(MenuSnapshot menu)
{
	auto shared = std::make_shared<const MenuSnapshot>(std::move(menu));
	fThread.Post([this, shared] { ShowMenuOnQtThread(*shared); });
}

void
QtDisplay::ShowMenuOnQtThread(const MenuSnapshot& menu)
{
	std::vector<QtPopupMenu::Item> items;
	for (const MenuItemSnapshot& item : menu.items)
		items.push_back({item.label, item.separator, item.enabled, item.marked});
	uint32 menuId = menu.id;
	QPoint where(static_cast<int>(menu.where.x), static_cast<int>(menu.where.y));
	QMenu* shown = QtPopupMenu::Popup(items, where, [this, menuId](int32_t index) {
		// Erasing first makes the entry a one-time permit to report: after CloseMenu or the
		// teardown took it, nothing is sent, and no menu reports twice. A negative index means
		// closed without a choice.
		if (fMenus.erase(menuId) == 0)
			return;
		if (index >= 0)
			Deliver(MenuItemChosen{.menu = menuId, .index = index});
		else
			Deliver(MenuClosed{.menu = menuId});
	});
	fMenus[menuId] = shown;
}

void
QtDisplay::CloseMenu(uint32 menuId)
{
	fThread.Post([this, menuId] {
		auto found = fMenus.find(menuId);
		if (found == fMenus.end())
			return;
		// The pointer is copied out and the entry erased before close, so that the handler, should
		// closing run it, finds the menu unlisted and stays silent.
		QPointer<QMenu> menu = found->second;
		fMenus.erase(found);
		if (menu)
			menu->close();
	});
}

void
QtDisplay::ShowAlert(AlertSnapshot alert)
{
	auto shared = std::make_shared<const AlertSnapshot>(std::move(alert));
	fThread.Post([this, shared] { ShowAlertOnQtThread(*shared); });
}

void
QtDisplay::ShowAlertOnQtThread(const AlertSnapshot& alert)
{
	uint32 alertId = alert.id;
	QtWindow* front = FrontWindow();
	std::optional<QPoint> centre;
	if (alert.frame.IsValid()) {
		// Half pixels round away from zero: a frame of (100, 50, 399, 149) has its centre at
		// (249.5, 99.5), which becomes (250, 100). An invalid frame leaves centre empty.
		centre = QPoint(static_cast<int>(std::lround((alert.frame.left + alert.frame.right) / 2)),
			static_cast<int>(std::lround((alert.frame.top + alert.frame.bottom) / 2)));
	}
	QMessageBox* box = QtAlertBox::Show(alert.title, alert.text, alert.buttons,
		QtAlertBox::KindOf(alert.type), centre, front != nullptr ? front->windowHandle() : nullptr,
		[this, alertId](int32_t index) {
			if (fAlerts.erase(alertId) == 0)
				return;
			Deliver(AlertButtonPressed{.alert = alertId, .index = index});
		});
	fAlerts[alertId] = box;
}

void
QtDisplay::CloseAlert(uint32 alertId)
{
	fThread.Post([this, alertId] {
		auto found = fAlerts.find(alertId);
		if (found == fAlerts.end())
			return;
		// Unlisted before it closes, as in CloseMenu, so an alert the program closes does not
		// report a button.
		QPointer<QMessageBox> box = found->second;
		fAlerts.erase(found);
		if (box)
			box->close();
	});
}

void
QtDisplay::ShowNotification(NotificationSnapshot notification)
{
	auto shared = std::make_shared<const NotificationSnapshot>(std::move(notification));
	fThread.Post([shared] { QtNotifier::Send(*shared); });
}

bool
QtDisplay::CallOnQtThread(const std::function<void()>& work)
{
	return fThread.Call(work);
}

void
QtDisplay::Deliver(const InputEvent& event)
{
	// Runs on the Qt thread for user input but on the caller's thread for Sync's barrier, so the
	// host is called from both.
	if (fHost != nullptr)
		fHost->DeliverInput(event);
}

void
QtDisplay::ApplyOnQtThread(const WindowSnapshot& snapshot)
{
	auto found = fWindows.find(snapshot.id);
	if (found == fWindows.end()) {
		auto window = std::make_unique<QtWindow>(snapshot.id,
			[this](InputEvent event) { Deliver(event); });
		found = fWindows.emplace(snapshot.id, std::move(window)).first;
	}
	// ApplyModality reads the snapshots the windows hold, so it follows Apply. The marker is
	// recorded last: once Sync sees it, the window and the blocking are both up to date.
	found->second->Apply(snapshot, WindowBlockedBy(snapshot));
	ApplyModality();
	{
		std::lock_guard<std::mutex> hold(fMarkerLock);
		uint64& shown = fShownMarkers[snapshot.id];
		// A snapshot with a smaller marker must not lower the recorded one, or a Sync still
		// waiting for it would miss it.
		shown = std::max(shown, snapshot.marker);
	}
	fMarkerShown.notify_all();
}

void
QtDisplay::RemoveOnQtThread(uint32 windowId)
{
	fWindows.erase(windowId);
	// The window removed may have been the modal one, in which case the others must be released.
	ApplyModality();
}

QtWindow*
QtDisplay::WindowBlockedBy(const WindowSnapshot& modal) const
{
	// The window a modal one was shown over: the shown window shown last
	// before it.
	if (!modal.modal)
		return nullptr;
	QtWindow* below = nullptr;
	for (const auto& [id, window] : fWindows) {
		const WindowSnapshot& other = window->Snapshot();
		// With windows shown at orders 1, 3 and 6, a modal one at order 4 gets the window of order
		// 3. Hidden windows do not count.
		if (id != modal.id && other.shown && other.showOrder < modal.showOrder
			&& (below == nullptr || other.showOrder > below->Snapshot().showOrder)) {
			below = window.get();
		}
	}
	return below;
}

QtWindow*
QtDisplay::FrontWindow() const
{
	QtWindow* front = nullptr;
	for (const auto& [id, window] : fWindows) {
		// The strict comparison lets the lower id win if two orders are equal, as the map runs in
		// id order.
		if (window->Snapshot().shown
			&& (front == nullptr || window->Snapshot().showOrder > front->Snapshot().showOrder)) {
			front = window.get();
		}
	}
	return front;
}

void
QtDisplay::ApplyModality()
{
	// The modal window shown last takes the input; the application's other
	// windows wait for it. Tray items and their menus are not windows here
	// and stay usable.
	const QtWindow* modal = nullptr;
	for (const auto& [id, window] : fWindows) {
		const WindowSnapshot& snapshot = window->Snapshot();
		if (snapshot.shown && snapshot.modal
			&& (modal == nullptr || snapshot.showOrder > modal->Snapshot().showOrder)) {
			modal = window.get();
		}
	}
	// With modal windows at orders 4 and 6 and a plain one at 7, the modal one at 6 stays usable
	// and the other two are blocked, the later plain one included. Without a shown modal window
	// all are released.
	for (const auto& [id, window] : fWindows)
		window->SetBlocked(modal != nullptr && window.get() != modal);
}

bool
QtDisplay::Sync(uint32 windowId, bigtime_t timeout)
{
	uint64 marker = sNextMarker.fetch_add(1);
	// Sent before the lock is taken, as nothing may be called while it is held. Do not call Sync
	// on the Qt thread: it would block the very thread that has to apply the answer.
	Deliver(SyncBarrier{.window = windowId, .marker = marker});
	std::unique_lock<std::mutex> hold(fMarkerLock);
	// Markers only grow, so a later barrier's answer for the same window also ends this wait. A
	// window with no record counts as 0, and the wait then ends with false at the timeout.
	return fMarkerShown.wait_for(hold, std::chrono::microseconds(timeout),
		[&] { return fShownMarkers[windowId] >= marker; });
}

}  // namespace BPrivate
