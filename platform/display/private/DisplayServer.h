// Platform-internal: the display server, where windows and controls become
// visible. One backend runs per process (headless, or a loadable module such
// as the Qt display); see docs/display.md.
//
// Rules every backend keeps: it runs on its own thread; it never takes a
// looper's lock and never waits for a looper; windows tell it of changes by
// value (UpdateWindow, RemoveWindow), which must return without waiting for
// the backend's thread; user input goes back only through
// DisplayHost::DeliverInput.
#ifndef DISPLAY_SERVER_H
#define DISPLAY_SERVER_H

#include <AlertSnapshot.h>
#include <ApplicationIdentity.h>
#include <DisplayHost.h>
#include <FontMetrics.h>
#include <MenuSnapshot.h>
#include <NotificationSnapshot.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TrayItemSnapshot.h>
#include <WindowSnapshot.h>

namespace BPrivate {

class DisplayServer {
public:
	virtual ~DisplayServer() = default;

	virtual const char* Name() const = 0;

	// Starts the backend's thread; input goes to host from then on.
	virtual status_t Start(DisplayHost* host) = 0;
	// Stops and joins the backend's thread. Later updates are dropped.
	virtual void Stop() = 0;

	// A window's whole state, replacing the one shown before (shown or not).
	virtual void UpdateWindow(WindowSnapshot snapshot) = 0;
	// The window is gone.
	virtual void RemoveWindow(uint32 windowId) = 0;

	// Questions a looper may ask synchronously; answered without waiting for
	// any looper.
	virtual BRect ScreenFrame() const = 0;
	virtual bool HasTray() const = 0;
	// The metrics of the fonts the backend draws controls with, for the
	// life of the server; null for FixedFontMetrics. Asked only after Start.
	virtual const FontMetrics* Metrics() const { return nullptr; }

	// The application's identity for every window, tray item and alert made
	// from now on; given once, when the application object starts, before
	// any window. Returns without waiting for the backend.
	virtual void SetIdentity(ApplicationIdentity identity) { (void)identity; }

	// The tray, pop-up menus and alerts, by value like windows; each returns
	// without waiting for the backend. A backend without them keeps these
	// defaults, which show nothing (and HasTray should then be false).
	// A tray item's whole state, replacing the one shown before.
	virtual void UpdateTrayItem(TrayItemSnapshot item) { (void)item; }
	virtual void RemoveTrayItem(uint32 itemId) { (void)itemId; }
	// Opens the menu; the user's choice comes back as MenuItemChosen or
	// MenuClosed. CloseMenu closes one that is still open, reporting nothing.
	virtual void ShowMenu(MenuSnapshot menu) { (void)menu; }
	virtual void CloseMenu(uint32 menuId) { (void)menuId; }
	// Opens the alert; the pressed button comes back as AlertButtonPressed.
	virtual void ShowAlert(AlertSnapshot alert) { (void)alert; }
	virtual void CloseAlert(uint32 alertId) { (void)alertId; }
	// Hands the notification to the desktop's notification service without
	// waiting for it; dropped where there is none, as by this default.
	virtual void ShowNotification(NotificationSnapshot notification) { (void)notification; }
};

}  // namespace BPrivate

#endif
