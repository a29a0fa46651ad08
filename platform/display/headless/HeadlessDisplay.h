// Platform-internal: the display server that draws nothing. It keeps what a
// screen would show — every window's latest snapshot — and lets the headless
// driver read it and send input through the same path a real display uses.
#ifndef _HEADLESS_DISPLAY_H
#define _HEADLESS_DISPLAY_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <DisplayServer.h>

namespace BPrivate {

class HeadlessDisplay : public DisplayServer {
public:
	HeadlessDisplay();
	~HeadlessDisplay() override;

	const char* Name() const override;
	status_t Start(DisplayHost* host) override;
	void Stop() override;

	void UpdateWindow(WindowSnapshot snapshot) override;
	void RemoveWindow(uint32 windowId) override;

	BRect ScreenFrame() const override;
	bool HasTray() const override;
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

	// Waits until condition holds for the screen's state or the timeout
	// (microseconds) ends; returns whether it held. condition runs with the
	// display's lock held and must not block.
	using Condition = std::function<bool(const std::map<uint32, WindowSnapshot>& windows,
		const std::set<uint32>& gone)>;
	bool WaitFor(const Condition& condition, bigtime_t timeout) const;

private:
	struct Update {
		bool remove = false;
		uint32 windowId = 0;
		WindowSnapshot snapshot;
	};

	void Loop();

	// Guards every member below; a leaf lock (nothing is locked under it).
	mutable std::mutex fLock;
	std::condition_variable fQueued;
	mutable std::condition_variable fApplied;
	std::deque<Update> fQueue;
	std::map<uint32, WindowSnapshot> fWindows;
	std::set<uint32> fGone;
	DisplayHost* fHost = nullptr;
	bool fRunning = false;
	bool fStopped = false;
	bool fTrayAvailable = true;
	std::thread fThread;
};

}	// namespace BPrivate

#endif
