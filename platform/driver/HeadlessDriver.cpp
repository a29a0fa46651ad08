/*
 * Plays the user against the headless display. Queries read the snapshots the display holds; input
 * calls look up their target there and hand an event to the display's host. Window input passes
 * through Deliver, which checks the window first, while tray, menu and alert input finds its
 * target in the shell state and goes to the host directly. Input calls do not wait for the effect,
 * so a caller uses Sync or one of the waiting calls before reading results. Without a headless
 * display, queries come back empty or false and input returns an error.
 */
#include <HeadlessDriver.h>

#include <algorithm>

#include <string>

#include <HeadlessDisplay.h>
#include <InputEvent.h>

namespace BPrivate {

// Shared by all drivers in the process, so markers keep growing even when several drivers sync the
// same window; the comparison in Sync relies on that.
std::atomic<uint64> HeadlessDriver::sNextMarker{1};
std::atomic<uint64> HeadlessDriver::sNextRevision{1};

HeadlessDriver::HeadlessDriver() : fDisplay(HeadlessDisplay::Running())
{
}

status_t
HeadlessDriver::InitCheck() const
{
	// The host is tested as well because input is handed to it without a further check. The
	// queries need the display alone.
	return fDisplay != nullptr && fDisplay->Host() != nullptr ? B_OK : B_NO_INIT;
}

std::vector<WindowSnapshot>
HeadlessDriver::ShownWindows() const
{
	std::vector<WindowSnapshot> shown;
	if (fDisplay == nullptr)
		return shown;
	for (WindowSnapshot& window : fDisplay->Windows()) {
		if (window.shown)
			shown.push_back(std::move(window));
	}
	// Oldest first; FindWindow depends on this order.
	std::sort(shown.begin(), shown.end(),
		[](const WindowSnapshot& a, const WindowSnapshot& b) { return a.showOrder < b.showOrder; });
	return shown;
}

bool
HeadlessDriver::FindWindow(const char* title, WindowSnapshot* window) const
{
	if (title == nullptr)
		return false;
	std::vector<WindowSnapshot> shown = ShownWindows();
	// Walks backwards so that the window shown last wins when several have the same title.
	for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
		if (it->title == title) {
			if (window != nullptr)
				*window = *it;
			return true;
		}
	}
	return false;
}

bool
HeadlessDriver::WaitForWindow(const char* title, WindowSnapshot* window, bigtime_t timeout) const
{
	if (fDisplay == nullptr || title == nullptr)
		return false;
	std::string wanted = title;
	fDisplay->WaitFor(
		[&](const std::map<uint32, WindowSnapshot>& windows, const std::set<uint32>&) {
			for (const auto& [id, snapshot] : windows) {
				if (snapshot.shown && snapshot.title == wanted)
					return true;
			}
			return false;
		},
		timeout);
	// The answer comes from a fresh look, not from the wait: the window may have been hidden in
	// between, and after a timeout this is one last try.
	return FindWindow(title, window);
}

bool
HeadlessDriver::GetWindow(uint32 windowId, WindowSnapshot* window) const
{
	return fDisplay != nullptr && fDisplay->GetWindow(windowId, window);
}

bool
HeadlessDriver::FindControl(uint32 windowId, const char* name, ViewSnapshot* control) const
{
	WindowSnapshot window;
	// GetWindow also finds hidden windows, so controls can be inspected there; Deliver is what
	// refuses input to them.
	if (name == nullptr || !GetWindow(windowId, &window))
		return false;
	const ViewSnapshot* found = window.FindView(name);
	if (found == nullptr)
		return false;
	// The match points into the local window snapshot, so it has to be copied out before
	// returning.
	if (control != nullptr)
		*control = *found;
	return true;
}

bool
HeadlessDriver::WaitUntilGone(uint32 windowId, bigtime_t timeout) const
{
	if (fDisplay == nullptr)
		return false;
	// Looks for the id among the destroyed windows, not for its absence from the map. An id the
	// display has never known therefore waits for the full timeout.
	return fDisplay->WaitFor(
		[windowId](const std::map<uint32, WindowSnapshot>&, const std::set<uint32>& gone) {
			return gone.count(windowId) != 0;
		},
		timeout);
}

status_t
HeadlessDriver::Deliver(uint32 windowId, const InputEvent& event, bool needsShown)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	WindowSnapshot window;
	// Sync alone passes needsShown as false, because a hidden window still handles its queue.
	if (!GetWindow(windowId, &window) || (needsShown && !window.shown))
		return B_BAD_VALUE;
	fDisplay->Host()->DeliverInput(event);
	return B_OK;
}

bool
HeadlessDriver::FindControlId(uint32 windowId, const char* name, uint32* viewId) const
{
	ViewSnapshot control;
	// The id is written just on success, so callers must not read it after false; viewId itself
	// may not be null.
	if (!FindControl(windowId, name, &control))
		return false;
	*viewId = control.id;
	return true;
}

status_t
HeadlessDriver::Click(uint32 windowId, const char* name, uint32 buttons)
{
	ViewSnapshot control;
	if (!FindControl(windowId, name, &control))
		return B_BAD_VALUE;
	// The point is relative to the control, so the frame's left and top are not added: a frame
	// from (10, 10) to (90, 34) gives (40, 12).
	BPoint center(control.frame.Width() / 2, control.frame.Height() / 2);
	return ClickAt(windowId, name, center, buttons);
}

status_t
HeadlessDriver::ClickAt(uint32 windowId, const char* name, BPoint where, uint32 buttons)
{
	return DeliverToControl(windowId, name, [&](uint32 view) {
		return ViewMouseDown{.window = windowId, .view = view, .where = where, .buttons = buttons};
	});
}

status_t
HeadlessDriver::Type(uint32 windowId, const char* name, const char* text)
{
	return DeliverToControl(windowId, name, [&](uint32 view) {
		// Null text counts as empty and so clears the field. Each edit takes a new, higher
		// revision.
		return TextEdited{.window = windowId,
			.view = view,
			.text = text != nullptr ? text : "",
			.revision = sNextRevision.fetch_add(1)};
	});
}

status_t
HeadlessDriver::PressKey(uint32 windowId, const char* bytes)
{
	// An empty string holds no key to send, so it is refused like null.
	if (bytes == nullptr || *bytes == '\0')
		return B_BAD_VALUE;
	return Deliver(windowId, KeyPressed{.window = windowId, .bytes = bytes});
}

status_t
HeadlessDriver::PressKeyOn(uint32 windowId, const char* name, const char* bytes)
{
	if (bytes == nullptr || *bytes == '\0')
		return B_BAD_VALUE;
	// Unlike PressKey, this fills in the focus with the view's id.
	return DeliverToControl(windowId, name,
		[&](uint32 view) { return KeyPressed{.window = windowId, .bytes = bytes, .focus = view}; });
}

status_t
HeadlessDriver::PressEnter(uint32 windowId)
{
	// The closing zero is needed because PressKey takes a C string.
	const char enter[] = {static_cast<char>(B_ENTER), '\0'};
	return PressKey(windowId, enter);
}

status_t
HeadlessDriver::SetSliderValue(uint32 windowId, const char* name, int32 value)
{
	return DeliverToControl(windowId, name, [&](uint32 view) {
		return ValueChanged{.window = windowId, .view = view, .value = value};
	});
}

status_t
HeadlessDriver::TrackSliderValue(uint32 windowId, const char* name, int32 value)
{
	return DeliverToControl(windowId, name, [&](uint32 view) {
		return ValueTracked{.window = windowId, .view = view, .value = value};
	});
}

status_t
HeadlessDriver::SelectRow(uint32 windowId, const char* name, int32 row)
{
	// The row is passed on as given; just the window and the control's name are checked here.
	return DeliverToControl(windowId, name,
		[&](uint32 view) { return RowSelected{.window = windowId, .view = view, .row = row}; });
}

status_t
HeadlessDriver::InvokeRow(uint32 windowId, const char* name, int32 row)
{
	return DeliverToControl(windowId, name,
		[&](uint32 view) { return RowInvoked{.window = windowId, .view = view, .row = row}; });
}

status_t
HeadlessDriver::ClickCloseBox(uint32 windowId)
{
	return Deliver(windowId, CloseBoxClicked{.window = windowId});
}

status_t
HeadlessDriver::MoveWindow(uint32 windowId, BPoint leftTop)
{
	return Deliver(windowId, WindowMoved{.window = windowId, .where = leftTop});
}

status_t
HeadlessDriver::ResizeWindow(uint32 windowId, float width, float height)
{
	// Width and height are model lengths, as in QtWindow's resize events: 99 means 100 pixels.
	return Deliver(windowId, WindowResized{.window = windowId, .width = width, .height = height});
}

std::vector<TrayItemSnapshot>
HeadlessDriver::TrayItems() const
{
	std::vector<TrayItemSnapshot> items;
	if (fDisplay == nullptr)
		return items;
	for (const HeadlessShell::TrayItem& entry : fDisplay->Shell().tray)
		items.push_back(entry.item);
	return items;
}

bool
HeadlessDriver::WaitForTrayItems(const char* name, int32 count, bigtime_t timeout) const
{
	if (fDisplay == nullptr || name == nullptr)
		return false;
	std::string wanted = name;
	return fDisplay->WaitForShell(
		[&](const HeadlessShell& shell) {
			int32 found = 0;
			for (const HeadlessShell::TrayItem& entry : shell.tray) {
				if (entry.item.name == wanted)
					found++;
			}
			// Must match exactly, so surplus items keep it waiting too, and a count of 0 waits
			// until the last one has left.
			return found == count;
		},
		timeout);
}

bool
HeadlessDriver::GetTrayItemArea(const char* name, BRect* area) const
{
	if (fDisplay == nullptr || name == nullptr)
		return false;
	// Kept in a local because the entry found below is a pointer into it.
	HeadlessShell shell = fDisplay->Shell();
	const HeadlessShell::TrayItem* entry = shell.FindTrayItem(name);
	if (entry == nullptr)
		return false;
	if (area != nullptr)
		*area = entry->area;
	return true;
}

status_t
HeadlessDriver::ClickTrayItem(const char* name, uint32 buttons)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (name == nullptr)
		return B_BAD_VALUE;
	HeadlessShell shell = fDisplay->Shell();
	const HeadlessShell::TrayItem* entry = shell.FindTrayItem(name);
	if (entry == nullptr)
		return B_BAD_VALUE;
	// Here the point is on the screen, so left and top are added: an area from 100 to 116 is
	// clicked at 108.
	BRect area = entry->area;
	return ClickTray(entry->item,
		BPoint(area.left + area.Width() / 2, area.top + area.Height() / 2), area, buttons);
}

status_t
HeadlessDriver::ClickTrayItemAt(const char* name, BPoint screenPoint, uint32 buttons)
{
	if (InitCheck() != B_OK || name == nullptr)
		return B_NO_INIT;
	HeadlessShell shell = fDisplay->Shell();
	const HeadlessShell::TrayItem* entry = shell.FindTrayItem(name);
	if (entry == nullptr)
		return B_BAD_VALUE;
	return ClickTray(entry->item, screenPoint, BRect(), buttons);
}

status_t
HeadlessDriver::ClickTray(const TrayItemSnapshot& item, BPoint screenPoint, BRect place,
	uint32 buttons)
{
	// Both callers have already passed InitCheck, so display and host are used untested. The item
	// gets the point twice, in its own coordinates and in the screen's.
	fDisplay->Host()->DeliverInput(TrayMouseDown{.item = item.id,
		.where = item.PointInView(screenPoint, place),
		.screenWhere = screenPoint,
		.buttons = buttons});
	return B_OK;
}

std::vector<MenuSnapshot>
HeadlessDriver::OpenMenus() const
{
	if (fDisplay == nullptr)
		return {};
	return fDisplay->Shell().menus;
}

bool
HeadlessDriver::WaitForMenu(MenuSnapshot* menu, int32 count, bigtime_t timeout) const
{
	if (fDisplay == nullptr)
		return false;
	bool open = fDisplay->WaitForShell(
		[count](
			const HeadlessShell& shell) { return static_cast<int32>(shell.menus.size()) >= count; },
		timeout);
	if (!open)
		return false;
	// Read again after the wait, by which time a menu may have closed; hence the test for an empty
	// list.
	std::vector<MenuSnapshot> menus = OpenMenus();
	if (menus.empty())
		return false;
	if (menu != nullptr)
		*menu = menus.back();
	return true;
}

status_t
HeadlessDriver::ChooseMenuItem(uint32 menuId, const char* label)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (label == nullptr)
		return B_BAD_VALUE;
	MenuSnapshot menu;
	// If no open menu has this id, the snapshot stays without items and the index below stays -1.
	for (const MenuSnapshot& open : OpenMenus()) {
		if (open.id == menuId)
			menu = open;
	}
	int32 index = -1;
	for (size_t i = 0; i < menu.items.size(); i++) {
		// Disabled items do not match either. When several enabled items share the label, the last
		// one is chosen.
		if (!menu.items[i].separator && menu.items[i].enabled && menu.items[i].label == label)
			index = static_cast<int32>(i);
	}
	// TakeMenu stands last so that a wrong label leaves the menu alone. If it fails, no event is
	// sent.
	if (menu.id != menuId || index < 0 || !fDisplay->TakeMenu(menuId, nullptr))
		return B_BAD_VALUE;
	fDisplay->Host()->DeliverInput(MenuItemChosen{.menu = menuId, .index = index});
	return B_OK;
}

status_t
HeadlessDriver::DismissMenu(uint32 menuId)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	// MenuClosed goes out just when the menu could be taken, so a menu that is not open reports
	// nothing.
	if (!fDisplay->TakeMenu(menuId, nullptr))
		return B_BAD_VALUE;
	fDisplay->Host()->DeliverInput(MenuClosed{.menu = menuId});
	return B_OK;
}

std::vector<AlertSnapshot>
HeadlessDriver::OpenAlerts() const
{
	if (fDisplay == nullptr)
		return {};
	return fDisplay->Shell().alerts;
}

bool
HeadlessDriver::WaitForAlerts(int32 count, bigtime_t timeout) const
{
	if (fDisplay == nullptr)
		return false;
	return fDisplay->WaitForShell(
		[count](const HeadlessShell& shell) {
			return static_cast<int32>(shell.alerts.size()) == count;
		},
		timeout);
}

status_t
HeadlessDriver::PressAlertButton(uint32 alertId, const char* label)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	if (label == nullptr)
		return B_BAD_VALUE;
	int32 index = -1;
	// The index is the button's place in the alert's own list, the number HandleAlertInput later
	// reports as "which".
	for (const AlertSnapshot& open : OpenAlerts()) {
		if (open.id != alertId)
			continue;
		for (size_t i = 0; i < open.buttons.size(); i++) {
			if (open.buttons[i] == label)
				index = static_cast<int32>(i);
		}
	}
	// As with menus, the alert is taken after the label has been found, so a wrong label leaves it
	// open.
	if (index < 0 || !fDisplay->TakeAlert(alertId, nullptr))
		return B_BAD_VALUE;
	fDisplay->Host()->DeliverInput(AlertButtonPressed{.alert = alertId, .index = index});
	return B_OK;
}

status_t
HeadlessDriver::Sync(uint32 windowId, bigtime_t timeout)
{
	// A destroyed window can no longer answer a barrier, and it has nothing left to handle.
	if (fDisplay != nullptr && fDisplay->IsGone(windowId))
		return B_OK;
	uint64 marker = sNextMarker.fetch_add(1);
	status_t status = Deliver(windowId, SyncBarrier{.window = windowId, .marker = marker}, false);
	if (status != B_OK)
		return status;
	bool caughtUp = fDisplay->WaitFor(
		[windowId, marker](const std::map<uint32, WindowSnapshot>& windows,
			const std::set<uint32>& gone) {
			// Input queued before the barrier may make the window quit, so its end counts as
			// caught up instead of running into the timeout.
			if (gone.count(windowId) != 0)
				return true;
			auto found = windows.find(windowId);
			// A later marker will do as well: when waiting for 5, a snapshot carrying 7 shows that
			// 5 has been passed.
			return found != windows.end() && found->second.marker >= marker;
		},
		timeout);
	return caughtUp ? B_OK : B_TIMED_OUT;
}

}  // namespace BPrivate
