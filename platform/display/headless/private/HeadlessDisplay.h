// Platform-internal: the display server that draws nothing. It keeps what a
// screen would show — every window's latest snapshot — and lets the headless
// driver read it and send input through the same path a real display uses.
#ifndef HEADLESS_DISPLAY_H
#define HEADLESS_DISPLAY_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <DisplayServer.h>

namespace BPrivate {

// What the headless screen shows outside windows: the tray, open pop-up
// menus and open alerts, each in the order they appeared.
struct HeadlessShell {
	struct TrayItem {
		TrayItemSnapshot item;
		BRect area;  // where the item sits on the screen
	};
	std::vector<TrayItem> tray;
	std::vector<MenuSnapshot> menus;
	std::vector<AlertSnapshot> alerts;
	// Every notification sent, oldest first (a test's notification area).
	std::vector<NotificationSnapshot> notifications;

	const TrayItem* FindTrayItem(const std::string& name) const
	{
		for (const TrayItem& entry : tray) {
			if (entry.item.name == name)
				return &entry;
		}
		return nullptr;
	}
};

class HeadlessDisplay : public DisplayServer {
public:
	HeadlessDisplay();
	~HeadlessDisplay() override;

	const char* Name() const override;
	status_t Start(DisplayHost* host) override;
	void Stop() override;

	void UpdateWindow(WindowSnapshot snapshot) override;
	void RemoveWindow(uint32 windowId) override;

	void UpdateTrayItem(TrayItemSnapshot item) override;
	void RemoveTrayItem(uint32 itemId) override;
	void ShowMenu(MenuSnapshot menu) override;
	void CloseMenu(uint32 menuId) override;
	void ShowAlert(AlertSnapshot alert) override;
	void CloseAlert(uint32 alertId) override;
	void ShowNotification(NotificationSnapshot notification) override;

	BRect ScreenFrame() const override;
	bool HasTray() const override;
	// Test hook: the tray comes or goes, and the host hears of it.
	void SetTrayAvailable(bool available);

	// The running display when it is headless, else null.
	static HeadlessDisplay* Running();

	DisplayHost* Host() const;
	bool IsStopped() const;

	// What the screen shows now: every known window (shown or hidden), in
	// the order they first appeared.
	std::vector<WindowSnapshot> Windows() const;
	bool GetWindow(uint32 windowId, WindowSnapshot* window) const;
	bool IsGone(uint32 windowId) const;

	HeadlessShell Shell() const;
	// The user closes an open menu or alert: it leaves the screen at once.
	// False when it is not open.
	bool TakeMenu(uint32 menuId, MenuSnapshot* menu);
	bool TakeAlert(uint32 alertId, AlertSnapshot* alert);
	// Waits until condition holds for the tray, menus and alerts, as
	// WaitFor does for windows.
	using ShellCondition = std::function<bool(const HeadlessShell& shell)>;
	bool WaitForShell(const ShellCondition& condition, bigtime_t timeout) const;

	// Waits until condition holds for the screen's state or the timeout
	// (microseconds) ends; returns whether it held. condition runs with the
	// display's lock held and must not block.
	using Condition = std::function<bool(const std::map<uint32, WindowSnapshot>& windows,
		const std::set<uint32>& gone)>;
	bool WaitFor(const Condition& condition, bigtime_t timeout) const;

private:
	struct Update {
		enum Kind : uint8 {
			kWindow,
			kRemoveWindow,
			kTrayItem,
			kRemoveTrayItem,
			kMenu,
			kCloseMenu,
			kAlert,
			kCloseAlert,
			kNotification
		};
		Kind kind = kWindow;
		uint32 windowId = 0;  // the window's, item's, menu's or alert's id
		WindowSnapshot snapshot;
		TrayItemSnapshot trayItem;
		MenuSnapshot menu;
		AlertSnapshot alert;
		NotificationSnapshot notification;
	};

	void Loop();
	void Queue(Update update);
	void QueueRemoval(Update::Kind kind, uint32 id);
	void Apply(Update& update);
	bool WaitUntil(const std::function<bool()>& done, bigtime_t timeout) const;

	// Guards every member below; a leaf lock (nothing is locked under it).
	mutable std::mutex fLock;
	std::condition_variable fQueued;
	mutable std::condition_variable fApplied;
	std::deque<Update> fQueue;
	std::map<uint32, WindowSnapshot> fWindows;
	std::set<uint32> fGone;
	HeadlessShell fShell;
	DisplayHost* fHost = nullptr;
	bool fRunning = false;
	bool fStopped = false;
	bool fTrayAvailable = true;
	std::thread fThread;
};

}  // namespace BPrivate

#endif
