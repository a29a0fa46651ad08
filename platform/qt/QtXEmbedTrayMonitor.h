// Platform-internal, Qt display module: whether an XEmbed tray manager owns
// the screen's tray selection (_NET_SYSTEM_TRAY_S<screen>), as the X server
// tells it: a manager that comes announces itself with a MANAGER message to
// the root window, and the owner window's DestroyNotify tells that it went.
// Nothing is polled: between those events the program sleeps. It only reads
// the events; Qt's own tray code sees them as well. X (xcb) only, Qt thread
// only.
#ifndef QT_XEMBED_TRAY_MONITOR_H
#define QT_XEMBED_TRAY_MONITOR_H

#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

namespace BPrivate {

class QtXEmbedTrayMonitor : public QAbstractNativeEventFilter {
public:
	using ChangeHandler = std::function<void()>;

	// Watches the default screen of the application's X connection; null
	// when the application is not on X. changed hears every change of
	// HasTray(), on the Qt thread.
	static std::unique_ptr<QtXEmbedTrayMonitor> Make(ChangeHandler changed);
	~QtXEmbedTrayMonitor() override;
	QtXEmbedTrayMonitor(const QtXEmbedTrayMonitor&) = delete;
	QtXEmbedTrayMonitor& operator=(const QtXEmbedTrayMonitor&) = delete;

	bool HasTray() const { return fOwner != XCB_WINDOW_NONE; }

	bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
	QtXEmbedTrayMonitor(xcb_connection_t* connection, xcb_window_t root, ChangeHandler changed);

	xcb_atom_t Atom(const char* name) const;
	// Adds StructureNotify to what this client hears of window, keeping
	// what Qt asked for there. False when the window is gone.
	bool HearStructureOf(xcb_window_t window) const;
	// Takes the selection's owner now and hears of its end.
	void FollowOwner();

	xcb_connection_t* fConnection;
	xcb_window_t fRoot;
	xcb_atom_t fSelection = XCB_ATOM_NONE;
	xcb_atom_t fManager = XCB_ATOM_NONE;
	xcb_window_t fOwner = XCB_WINDOW_NONE;
	ChangeHandler fChanged;
};

}  // namespace BPrivate

#endif
