/*
 * Keeps in memory what a display would show, without drawing anything. Updates pass through Queue
 * to a thread of its own, where Loop applies them in order to the window table and the shell
 * state. Queries return copies taken under the same lock, and the waiting methods sleep until a
 * condition on that state holds, the time is up or the display stops. An object runs once: after
 * Stop it cannot be started again, but the state applied so far can still be read.
 */
#include <HeadlessDisplay.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include <DisplayConnection.h>

namespace BPrivate {

HeadlessDisplay::HeadlessDisplay() = default;

HeadlessDisplay::~HeadlessDisplay()
{
	Stop();
}

const char*
HeadlessDisplay::Name() const
{
	return "headless";
}

status_t
HeadlessDisplay::Start(DisplayHost* host)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Testing fStopped as well refuses a Start after Stop, even on an object that never ran.
	if (fRunning || fStopped)
		return B_NOT_ALLOWED;
	fHost = host;
	fRunning = true;
	fThread = std::thread(&HeadlessDisplay::Loop, this);
	return B_OK;
}

void
HeadlessDisplay::Stop()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fStopped)
			return;
		fStopped = true;
		// Updates that were queued but not yet applied are discarded.
		fQueue.clear();
	}
	fQueued.notify_all();
	fApplied.notify_all();
	// Joined without the lock, because Loop has to take it to wake up and see fStopped. An object
	// that never started has no thread to join.
	if (fThread.joinable())
		fThread.join();
}

void
HeadlessDisplay::Queue(Update update)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Updates that come before Start or after Stop are dropped without an error.
		if (!fRunning || fStopped)
			return;
		fQueue.push_back(std::move(update));
	}
	fQueued.notify_one();
}

void
HeadlessDisplay::UpdateWindow(WindowSnapshot snapshot)
{
	Update update;
	// The id is read before the snapshot is moved from; the tray, menu and alert updates keep the
	// same order.
	update.windowId = snapshot.id;
	update.snapshot = std::move(snapshot);
	Queue(std::move(update));
}

void
HeadlessDisplay::QueueRemoval(Update::Kind kind, uint32 id)
{
	Update update;
	update.kind = kind;
	update.windowId = id;
	Queue(std::move(update));
}

void
HeadlessDisplay::RemoveWindow(uint32 windowId)
{
	QueueRemoval(Update::kRemoveWindow, windowId);
}

void
HeadlessDisplay::UpdateTrayItem(TrayItemSnapshot item)
{
	Update update;
	update.kind = Update::kTrayItem;
	update.windowId = item.id;
	update.trayItem = std::move(item);
	Queue(std::move(update));
}

void
HeadlessDisplay::RemoveTrayItem(uint32 itemId)
{
	QueueRemoval(Update::kRemoveTrayItem, itemId);
}

void
HeadlessDisplay::ShowMenu(MenuSnapshot menu)
{
	Update update;
	update.kind = Update::kMenu;
	update.windowId = menu.id;
	update.menu = std::move(menu);
	Queue(std::move(update));
}

void
HeadlessDisplay::CloseMenu(uint32 menuId)
{
	QueueRemoval(Update::kCloseMenu, menuId);
}

void
HeadlessDisplay::ShowAlert(AlertSnapshot alert)
{
	Update update;
	update.kind = Update::kAlert;
	update.windowId = alert.id;
	update.alert = std::move(alert);
	Queue(std::move(update));
}

void
HeadlessDisplay::CloseAlert(uint32 alertId)
{
	QueueRemoval(Update::kCloseAlert, alertId);
}

void
HeadlessDisplay::ShowNotification(NotificationSnapshot notification)
{
	Update update;
	update.kind = Update::kNotification;
	update.notification = std::move(notification);
	Queue(std::move(update));
}

void
HeadlessDisplay::Loop()
{
	std::unique_lock<std::mutex> lock(fLock);
	while (true) {
		fQueued.wait(lock, [this] { return fStopped || !fQueue.empty(); });
		if (fStopped)
			return;
		// The lock stays held from the wait to the end of the batch, so readers see the state
		// before or after a batch and not in the middle of one.
		while (!fQueue.empty()) {
			Update update = std::move(fQueue.front());
			fQueue.pop_front();
			Apply(update);
		}
		fApplied.notify_all();
	}
}

// Runs on the display's thread with fLock held, so it must not call methods that take the lock.
void
HeadlessDisplay::Apply(Update& update)
{
	auto erase_id = [](auto& list, uint32 id) {
		list.erase(std::remove_if(list.begin(), list.end(),
					   [id](const auto& entry) { return entry.id == id; }),
			list.end());
	};
	switch (update.kind) {
		case Update::kWindow:
			// A late update for a removed window must not bring it back. An id therefore cannot be
			// used again on the same display object.
			if (fGone.count(update.windowId) == 0)
				fWindows[update.windowId] = std::move(update.snapshot);
			break;
		case Update::kRemoveWindow:
			fWindows.erase(update.windowId);
			fGone.insert(update.windowId);
			break;
		case Update::kTrayItem: {
			for (HeadlessShell::TrayItem& entry : fShell.tray) {
				// An item already in the tray keeps its left and top edges and takes only the new
				// size and content.
				if (entry.item.id == update.windowId) {
					entry.area.right = entry.area.left + update.trayItem.width;
					entry.area.bottom = entry.area.top + update.trayItem.height;
					entry.item = std::move(update.trayItem);
					return;
				}
			}
			// A new item goes left of the rightmost free slot of the bar
			// along the screen's top edge.
			const float kSlot = 24;
			// The first item starts at 1280 - 24 = 1256, the next at 1232. If the one at 1256 is
			// then removed, a new item goes to 1208, since placement follows the leftmost item.
			float left = 1280 - kSlot;
			for (const HeadlessShell::TrayItem& entry : fShell.tray)
				left = std::min(left, entry.area.left - kSlot);
			HeadlessShell::TrayItem entry;
			entry.area = BRect(left, 4, left + update.trayItem.width, 4 + update.trayItem.height);
			entry.item = std::move(update.trayItem);
			fShell.tray.push_back(std::move(entry));
			break;
		}
		case Update::kRemoveTrayItem:
			fShell.tray.erase(std::remove_if(fShell.tray.begin(), fShell.tray.end(),
								  [&](const HeadlessShell::TrayItem& entry) {
									  return entry.item.id == update.windowId;
								  }),
				fShell.tray.end());
			break;
		case Update::kMenu:
			// Showing an id that is already open replaces the old entry and moves it to the end of
			// the list.
			erase_id(fShell.menus, update.windowId);
			fShell.menus.push_back(std::move(update.menu));
			break;
		case Update::kCloseMenu:
			erase_id(fShell.menus, update.windowId);
			break;
		case Update::kAlert:
			erase_id(fShell.alerts, update.windowId);
			fShell.alerts.push_back(std::move(update.alert));
			break;
		case Update::kCloseAlert:
			erase_id(fShell.alerts, update.windowId);
			break;
		case Update::kNotification:
			// Notifications are not matched by id; they add up in the order they arrive.
			fShell.notifications.push_back(std::move(update.notification));
			break;
	}
}

BRect
HeadlessDisplay::ScreenFrame() const
{
	// The edges are inclusive, so this is a screen of 1280 x 800 pixels.
	return BRect(0, 0, 1279, 799);
}

bool
HeadlessDisplay::HasTray() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fTrayAvailable;
}

void
HeadlessDisplay::SetTrayAvailable(bool available)
{
	DisplayHost* host = nullptr;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fTrayAvailable == available)
			return;
		fTrayAvailable = available;
		// Copied here and called after the lock is released, since a receiver that asks HasTray
		// needs the same lock. Before Start there is no host, and the change is only recorded.
		host = fHost;
	}
	// Told after the change, so that a HasTray asked on hearing it agrees.
	if (host != nullptr)
		host->DeliverInput(TrayAvailabilityChanged{.available = available});
}

HeadlessDisplay*
HeadlessDisplay::Running()
{
	// Starts a display if there is none yet. The result is null when another backend is in use,
	// and it may be a display that has already stopped.
	return dynamic_cast<HeadlessDisplay*>(display_server());
}

DisplayHost*
HeadlessDisplay::Host() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fHost;
}

bool
HeadlessDisplay::IsStopped() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fStopped;
}

std::vector<WindowSnapshot>
HeadlessDisplay::Windows() const
{
	std::lock_guard<std::mutex> guard(fLock);
	std::vector<WindowSnapshot> windows;
	for (const auto& [id, window] : fWindows)
		windows.push_back(window);
	return windows;
}

bool
HeadlessDisplay::GetWindow(uint32 windowId, WindowSnapshot* window) const
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(windowId);
	if (found == fWindows.end())
		return false;
	// The caller may pass null to ask only whether the window is there.
	if (window != nullptr)
		*window = found->second;
	return true;
}

bool
HeadlessDisplay::IsGone(uint32 windowId) const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fGone.count(windowId) != 0;
}

// The condition is run on the caller's thread with fLock held, so it must look only at its
// arguments; calling GetWindow or Shell from it would deadlock.
bool
HeadlessDisplay::WaitFor(const Condition& condition, bigtime_t timeout) const
{
	return WaitUntil([&] { return condition(fWindows, fGone); }, timeout);
}

bool
HeadlessDisplay::WaitForShell(const ShellCondition& condition, bigtime_t timeout) const
{
	return WaitUntil([&] { return condition(fShell); }, timeout);
}

bool
HeadlessDisplay::WaitUntil(const std::function<bool()>& condition, bigtime_t timeout) const
{
	std::unique_lock<std::mutex> lock(fLock);
	// Stopping ends the wait too, as no further update will be applied.
	auto done = [&] { return condition() || fStopped; };
	// Beyond a day counts as no limit, which also keeps the deadline from
	// overflowing for B_INFINITE_TIMEOUT.
	const bigtime_t kNoLimit = 86400LL * 1000000;
	// Timeouts are in microseconds: 2000000 waits up to two seconds, while zero or a negative
	// value tests the condition without waiting.
	if (timeout >= kNoLimit)
		fApplied.wait(lock, done);
	else
		fApplied.wait_for(lock, std::chrono::microseconds(timeout < 0 ? 0 : timeout), done);
	// Asked again under the lock, so the result tells whether the condition holds now, whatever
	// ended the wait.
	return condition();
}

HeadlessShell
HeadlessDisplay::Shell() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fShell;
}

// Finds and removes the menu under one lock, so of two threads that ask for the same id only one
// gets true. No input event is sent from here; TakeAlert works the same way.
bool
HeadlessDisplay::TakeMenu(uint32 menuId, MenuSnapshot* menu)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = std::find_if(fShell.menus.begin(), fShell.menus.end(),
			[menuId](const MenuSnapshot& open) { return open.id == menuId; });
		if (found == fShell.menus.end())
			return false;
		if (menu != nullptr)
			*menu = *found;
		fShell.menus.erase(found);
	}
	// This change does not pass through Loop, so waiting threads have to be woken here.
	fApplied.notify_all();
	return true;
}

bool
HeadlessDisplay::TakeAlert(uint32 alertId, AlertSnapshot* alert)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = std::find_if(fShell.alerts.begin(), fShell.alerts.end(),
			[alertId](const AlertSnapshot& open) { return open.id == alertId; });
		if (found == fShell.alerts.end())
			return false;
		if (alert != nullptr)
			*alert = *found;
		fShell.alerts.erase(found);
	}
	fApplied.notify_all();
	return true;
}

}  // namespace BPrivate
