// Platform-internal, Qt display module: the display server on Qt Widgets.
// Loopers hand it snapshots by value from any thread; it applies them on its
// own Qt thread and sends the user's input back through the host. It never
// takes a looper's lock and never waits for a looper.
#ifndef QT_DISPLAY_H
#define QT_DISPLAY_H

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <DisplayServer.h>
#include <QtDisplayThread.h>
#include <QtFontMetrics.h>


namespace BPrivate {

class QtTrayItem;
class QtTrayWatcher;
class QtWindow;

class QtDisplay : public DisplayServer {
public:
	// platforms: the Qt platform list chosen by QtPlatformProbe.
	explicit QtDisplay(std::string platforms);
	~QtDisplay() override;

	const char* Name() const override { return "qt"; }
	status_t Start(DisplayHost* host) override;
	void Stop() override;

	void UpdateWindow(WindowSnapshot snapshot) override;
	void RemoveWindow(uint32 windowId) override;

	BRect ScreenFrame() const override;
	bool HasTray() const override;
	const FontMetrics* Metrics() const override { return &fMetrics; }

	void SetIdentity(ApplicationIdentity identity) override;
	void UpdateTrayItem(TrayItemSnapshot item) override;
	void RemoveTrayItem(uint32 itemId) override;
	void ShowMenu(MenuSnapshot menu) override;
	void CloseMenu(uint32 menuId) override;
	void ShowAlert(AlertSnapshot alert) override;
	void CloseAlert(uint32 alertId) override;
	void ShowNotification(NotificationSnapshot notification) override;

	// For tests and tools. Runs work on the Qt thread and waits.
	bool CallOnQtThread(const std::function<void()>& work);
	// Sends a barrier through the window's queue and waits (up to timeout
	// microseconds) until the snapshot that answers it is on the screen.
	bool Sync(uint32 windowId, bigtime_t timeout);
	// Qt thread only: the item's icon, null when there is none.
	const QtTrayItem* TrayItem(uint32 itemId) const;
	// The running Qt display of this process, if any.
	static QtDisplay* Running();

private:
	void ApplyOnQtThread(const WindowSnapshot& snapshot);
	void RemoveOnQtThread(uint32 windowId);
	void ApplyModality();
	// The window a modal window blocks, which it is a dialog of; null when
	// it is not modal or was shown over none.
	QtWindow* WindowBlockedBy(const WindowSnapshot& modal) const;
	// The shown window shown last, null for none: an alert goes with it.
	QtWindow* FrontWindow() const;
	void Deliver(const InputEvent& event);
	void ShowMenuOnQtThread(const MenuSnapshot& menu);
	void ShowAlertOnQtThread(const AlertSnapshot& alert);
	void TearDownOnQtThread();
	void WatchTrayOnQtThread();

	std::string fPlatforms;
	DisplayHost* fHost = nullptr;  // the platform's; outlives the server
	QtDisplayThread fThread;
	QtFontMetrics fMetrics{fThread};
	// Qt thread only. Owned here, deleted on the Qt thread.
	std::map<uint32, std::unique_ptr<QtWindow>> fWindows;
	std::map<uint32, std::unique_ptr<QtTrayItem>> fTrayItems;
	std::unique_ptr<QtTrayWatcher> fTrayWatcher;
	// Whether the host was last told of a tray.
	bool fTrayAvailable = false;
	// Open menus and alerts; each deletes itself when it closes, and reports
	// only while it is still listed here (a closed one reports nothing).
	std::map<uint32, QPointer<QMenu>> fMenus;
	std::map<uint32, QPointer<QMessageBox>> fAlerts;

	// Guards fShownMarkers: the Qt thread records what it has shown, a
	// test's Sync waits for it. Leaf lock; nothing is called while held.
	std::mutex fMarkerLock;
	std::condition_variable fMarkerShown;
	std::map<uint32, uint64> fShownMarkers;
};

}  // namespace BPrivate

#endif
