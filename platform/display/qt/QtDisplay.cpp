/*
 * Carries window snapshots to the Qt thread and the user's input back to the host. A posted
 * snapshot creates its window when the id is new, updates it, recomputes which windows are blocked
 * and records its marker. fWindows is used only on the Qt thread and needs no lock; the shown
 * markers are shared with Sync under fMarkerLock. Updates posted before Start or after Stop are
 * dropped.
 */
#include <QtDisplay.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <QtWindow.h>

namespace BPrivate {

namespace {

std::atomic<QtDisplay*> sRunning{nullptr};
// Barriers of this display; far from any the headless driver would use.
std::atomic<uint64> sNextMarker{uint64(1) << 62};

}	// namespace

QtDisplay::QtDisplay(std::string platforms)
	:
	fPlatforms(std::move(platforms))
{
}

QtDisplay::~QtDisplay()
{
	Stop();
}

QtDisplay* QtDisplay::Running()
{
	return sRunning.load();
}

status_t QtDisplay::Start(DisplayHost* host)
{
	// Set before the thread starts, so that Deliver on the Qt thread finds it from the first event
	// on.
	fHost = host;
	std::string reason;
	status_t status = fThread.Start(fPlatforms, nullptr, &reason);
	if (status == B_OK)
		sRunning.store(this);
	return status;
}

void QtDisplay::Stop()
{
	// Clears sRunning only while it still points to this display, so stopping one leaves another
	// registered.
	QtDisplay* self = this;
	sRunning.compare_exchange_strong(self, nullptr);
	// Widgets are destroyed on the Qt thread, before QApplication.
	fThread.Stop([this] { fWindows.clear(); });
}

void QtDisplay::UpdateWindow(WindowSnapshot snapshot)
{
	auto shared = std::make_shared<const WindowSnapshot>(std::move(snapshot));
	fThread.Post([this, shared] { ApplyOnQtThread(*shared); });
}

void QtDisplay::RemoveWindow(uint32 windowId)
{
	fThread.Post([this, windowId] { RemoveOnQtThread(windowId); });
}

BRect QtDisplay::ScreenFrame() const
{
	// Remains the answer when the thread is not running or there is no primary screen. Its right()
	// is 1023, which suits a BRect's inclusive edges.
	QRect geometry(0, 0, 1024, 768);
	const_cast<QtDisplayThread&>(fThread).Call([&geometry] {
		if (QScreen* screen = QGuiApplication::primaryScreen())
			geometry = screen->geometry();
	});
	return BRect(geometry.left(), geometry.top(), geometry.right(), geometry.bottom());
}

bool QtDisplay::HasTray() const
{
	bool available = false;
	const_cast<QtDisplayThread&>(fThread).Call(
		[&available] { available = QSystemTrayIcon::isSystemTrayAvailable(); });
	return available;
}

bool QtDisplay::CallOnQtThread(const std::function<void()>& work)
{
	return fThread.Call(work);
}

void QtDisplay::Deliver(const InputEvent& event)
{
	if (fHost != nullptr)
		fHost->DeliverInput(event);
}

void QtDisplay::ApplyOnQtThread(const WindowSnapshot& snapshot)
{
	auto found = fWindows.find(snapshot.id);
	if (found == fWindows.end()) {
		auto window = std::make_unique<QtWindow>(snapshot.id,
			[this](InputEvent event) { Deliver(event); });
		found = fWindows.emplace(snapshot.id, std::move(window)).first;
	}
	found->second->Apply(snapshot);
	ApplyModality();
	{
		std::lock_guard<std::mutex> hold(fMarkerLock);
		uint64& shown = fShownMarkers[snapshot.id];
		// Keeps the highest marker, so a later snapshot with a lower one cannot undo an answered
		// barrier.
		shown = std::max(shown, snapshot.marker);
	}
	fMarkerShown.notify_all();
}

void QtDisplay::RemoveOnQtThread(uint32 windowId)
{
	fWindows.erase(windowId);
	ApplyModality();
}

void QtDisplay::ApplyModality()
{
	// The modal window shown last takes the input; the application's other
	// windows wait for it. Tray items and their menus are not windows here
	// and stay usable.
	const QtWindow* modal = nullptr;
	for (const auto& [id, window] : fWindows) {
		const WindowSnapshot& snapshot = window->Snapshot();
		if (snapshot.shown && snapshot.modal
			&& (modal == nullptr || snapshot.showOrder > modal->Snapshot().showOrder)) {
			modal = window.get();
		}
	}
	// Visits the windows again even without a modal one, which unblocks them after it is hidden or
	// removed. With modal windows of showOrder 3 and 5, only 5 stays usable.
	for (const auto& [id, window] : fWindows)
		window->SetBlocked(modal != nullptr && window.get() != modal);
}

// Must not run on the Qt thread: the awaited snapshot is applied there, so the wait could only
// time out. Markers grow, so a snapshot answering a later barrier also satisfies an earlier one.
bool QtDisplay::Sync(uint32 windowId, bigtime_t timeout)
{
	uint64 marker = sNextMarker.fetch_add(1);
	InputEvent event;
	event.kind = InputEvent::kSync;
	event.window = windowId;
	event.marker = marker;
	Deliver(event);
	std::unique_lock<std::mutex> hold(fMarkerLock);
	return fMarkerShown.wait_for(hold, std::chrono::microseconds(timeout),
		[&] { return fShownMarkers[windowId] >= marker; });
}

}	// namespace BPrivate
