// Platform-internal: the display server, where windows and controls become
// visible. One backend runs per process (headless, or a loadable module such
// as the Qt display); see docs/display.md.
//
// Rules every backend keeps: it runs on its own thread; it never takes a
// looper's lock and never waits for a looper; windows tell it of changes by
// value (UpdateWindow, RemoveWindow), which must return without waiting for
// the backend's thread; user input goes back only through
// DisplayHost::DeliverInput.
#ifndef _DISPLAY_SERVER_H
#define _DISPLAY_SERVER_H

#include <DisplayHost.h>
#include <Rect.h>
#include <SupportDefs.h>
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

	// Tray items, pop-up menus and alerts join this interface later.
};

}	// namespace BPrivate

#endif
