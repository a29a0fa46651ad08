// Platform-internal, Qt display module: the display server on Qt Widgets.
// Loopers hand it snapshots by value from any thread; it applies them on its
// own Qt thread and sends the user's input back through the host. It never
// takes a looper's lock and never waits for a looper.
#ifndef _QT_DISPLAY_H
#define _QT_DISPLAY_H

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <DisplayServer.h>
#include <QtDisplayThread.h>

namespace BPrivate {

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

	// For tests and tools. Runs work on the Qt thread and waits.
	bool CallOnQtThread(const std::function<void()>& work);
	// Sends a barrier through the window's queue and waits (up to timeout
	// microseconds) until the snapshot that answers it is on the screen.
	bool Sync(uint32 windowId, bigtime_t timeout);
	// The running Qt display of this process, if any.
	static QtDisplay* Running();

private:
	void ApplyOnQtThread(const WindowSnapshot& snapshot);
	void RemoveOnQtThread(uint32 windowId);
	void ApplyModality();
	void Deliver(const InputEvent& event);

	std::string fPlatforms;
	DisplayHost* fHost = nullptr;	// the platform's; outlives the server
	QtDisplayThread fThread;
	// Qt thread only. Owned here, deleted on the Qt thread.
	std::map<uint32, std::unique_ptr<QtWindow>> fWindows;

	// Guards fShownMarkers: the Qt thread records what it has shown, a
	// test's Sync waits for it. Leaf lock; nothing is called while held.
	std::mutex fMarkerLock;
	std::condition_variable fMarkerShown;
	std::map<uint32, uint64> fShownMarkers;
};

}	// namespace BPrivate

#endif
