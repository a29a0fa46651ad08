// Drives the headless display as a user would, for tests and tools: reads
// what the screen shows and sends clicks, typing, keys and window moves
// through the same input path a real display uses. Every input call returns
// once the input is queued; Sync waits until the window has handled it and
// the display shows the result.
#ifndef HEADLESS_DRIVER_H
#define HEADLESS_DRIVER_H

#include <atomic>
#include <string>
#include <vector>

#include <AlertSnapshot.h>
#include <InputEvent.h>
#include <InterfaceDefs.h>
#include <MenuSnapshot.h>
#include <TrayItemSnapshot.h>
#include <WindowSnapshot.h>

namespace BPrivate {

class HeadlessDisplay;

class HeadlessDriver {
public:
	// Generous: a barrier that is not met in this time means a hung window.
	static constexpr bigtime_t kDefaultTimeout = 20000000;

	HeadlessDriver();

	// B_NO_INIT when the process's display is not the headless one.
	status_t InitCheck() const;

	// Windows shown now, in the order they were shown.
	std::vector<WindowSnapshot> ShownWindows() const;
	// The shown window with this title that was shown last.
	bool FindWindow(const char* title, WindowSnapshot* window) const;
	bool WaitForWindow(const char* title, WindowSnapshot* window,
		bigtime_t timeout = kDefaultTimeout) const;
	// What the display shows of the window, shown or hidden.
	bool GetWindow(uint32 windowId, WindowSnapshot* window) const;
	bool FindControl(uint32 windowId, const char* name, ViewSnapshot* control) const;
	// Waits until the window has been destroyed.
	bool WaitUntilGone(uint32 windowId, bigtime_t timeout = kDefaultTimeout) const;

	// Input. B_BAD_VALUE when the window is not shown or the control is
	// unknown to the display; otherwise B_OK once the input is queued.
	status_t Click(uint32 windowId, const char* name, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
	status_t ClickAt(uint32 windowId, const char* name, BPoint where, uint32 buttons);
	// Replaces the field's text with text, as if the user had typed it.
	status_t Type(uint32 windowId, const char* name, const char* text);
	status_t PressKey(uint32 windowId, const char* bytes);
	// The key pressed while the named control has the keyboard focus.
	status_t PressKeyOn(uint32 windowId, const char* name, const char* bytes);
	status_t PressEnter(uint32 windowId);
	// The slider settles at value (a drag let go, keys still).
	status_t SetSliderValue(uint32 windowId, const char* name, int32 value);
	// The slider is at value while the user is still moving it.
	status_t TrackSliderValue(uint32 windowId, const char* name, int32 value);
	status_t SelectRow(uint32 windowId, const char* name, int32 row);
	status_t InvokeRow(uint32 windowId, const char* name, int32 row);
	status_t ClickCloseBox(uint32 windowId);
	status_t MoveWindow(uint32 windowId, BPoint leftTop);
	status_t ResizeWindow(uint32 windowId, float width, float height);

	// The tray, pop-up menus and alerts.
	std::vector<TrayItemSnapshot> TrayItems() const;
	// Waits until the tray holds exactly `count` items named name.
	bool WaitForTrayItems(const char* name, int32 count, bigtime_t timeout = kDefaultTimeout) const;
	// Where the tray item sits on the screen; false when it is not shown.
	bool GetTrayItemArea(const char* name, BRect* area) const;
	// Clicks the item's centre with buttons, the display knowing where the
	// item is; ClickTrayItemAt clicks at a screen point, the display
	// knowing only the pointer (as a tray that hides its geometry does).
	status_t ClickTrayItem(const char* name, uint32 buttons);
	status_t ClickTrayItemAt(const char* name, BPoint screenPoint, uint32 buttons);
	std::vector<MenuSnapshot> OpenMenus() const;
	// Waits until at least `count` menus are open; the one opened last.
	bool WaitForMenu(MenuSnapshot* menu, int32 count = 1,
		bigtime_t timeout = kDefaultTimeout) const;
	// Chooses the item with the label; B_BAD_VALUE when the menu is not
	// open, or the label names no item or a separator.
	status_t ChooseMenuItem(uint32 menuId, const char* label);
	status_t DismissMenu(uint32 menuId);
	std::vector<AlertSnapshot> OpenAlerts() const;
	// Waits until exactly `count` alerts are open.
	bool WaitForAlerts(int32 count, bigtime_t timeout = kDefaultTimeout) const;
	// Presses the button with the label; B_BAD_VALUE when the alert is not
	// open or has no such button.
	status_t PressAlertButton(uint32 alertId, const char* label);

	// The barrier: returns B_OK once the window has handled everything
	// queued before this call, and whatever that posted to the window itself,
	// and the display shows its state after that; or once the window is gone.
	// B_TIMED_OUT otherwise.
	status_t Sync(uint32 windowId, bigtime_t timeout = kDefaultTimeout);

private:
	status_t Deliver(uint32 windowId, const InputEvent& event, bool needsShown = true);
	bool FindControlId(uint32 windowId, const char* name, uint32* viewId) const;
	// Delivers the event that `make` builds for the named control's view id;
	// B_BAD_VALUE when the window has no such control.
	template <typename MakeEvent>
	status_t DeliverToControl(uint32 windowId, const char* name, MakeEvent make)
	{
		uint32 view = 0;
		if (!FindControlId(windowId, name, &view))
			return B_BAD_VALUE;
		return Deliver(windowId, make(view));
	}
	// A click at screenPoint on the item shown at place (invalid: unknown).
	status_t ClickTray(const TrayItemSnapshot& item, BPoint screenPoint, BRect place,
		uint32 buttons);

	HeadlessDisplay* fDisplay;
	static std::atomic<uint64> sNextMarker;
	// The driver numbers its edits as every display does.
	static std::atomic<uint64> sNextRevision;
};

}  // namespace BPrivate

#endif
