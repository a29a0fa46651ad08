#include <HeadlessDisplay.h>

#include <chrono>
#include <utility>

#include <DisplayConnection.h>

namespace BPrivate {

HeadlessDisplay::HeadlessDisplay() = default;

HeadlessDisplay::~HeadlessDisplay()
{
	Stop();
}

const char* HeadlessDisplay::Name() const
{
	return "headless";
}

status_t HeadlessDisplay::Start(DisplayHost* host)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fRunning || fStopped)
		return B_NOT_ALLOWED;
	fHost = host;
	fRunning = true;
	fThread = std::thread(&HeadlessDisplay::Loop, this);
	return B_OK;
}

void HeadlessDisplay::Stop()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fStopped)
			return;
		fStopped = true;
		fQueue.clear();
	}
	fQueued.notify_all();
	fApplied.notify_all();
	if (fThread.joinable())
		fThread.join();
}

void HeadlessDisplay::UpdateWindow(WindowSnapshot snapshot)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fRunning || fStopped)
			return;
		Update update;
		update.windowId = snapshot.id;
		update.snapshot = std::move(snapshot);
		fQueue.push_back(std::move(update));
	}
	fQueued.notify_one();
}

void HeadlessDisplay::RemoveWindow(uint32 windowId)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fRunning || fStopped)
			return;
		Update update;
		update.remove = true;
		update.windowId = windowId;
		fQueue.push_back(std::move(update));
	}
	fQueued.notify_one();
}

void HeadlessDisplay::Loop()
{
	std::unique_lock<std::mutex> lock(fLock);
	while (true) {
		fQueued.wait(lock, [this] { return fStopped || !fQueue.empty(); });
		if (fStopped)
			return;
		while (!fQueue.empty()) {
			Update update = std::move(fQueue.front());
			fQueue.pop_front();
			if (update.remove) {
				fWindows.erase(update.windowId);
				fGone.insert(update.windowId);
			} else if (fGone.count(update.windowId) == 0) {
				fWindows[update.windowId] = std::move(update.snapshot);
			}
		}
		fApplied.notify_all();
	}
}

BRect HeadlessDisplay::ScreenFrame() const
{
	return BRect(0, 0, 1279, 799);
}

bool HeadlessDisplay::HasTray() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fTrayAvailable;
}

void HeadlessDisplay::SetTrayAvailable(bool available)
{
	std::lock_guard<std::mutex> guard(fLock);
	fTrayAvailable = available;
}

HeadlessDisplay* HeadlessDisplay::Running()
{
	return dynamic_cast<HeadlessDisplay*>(display_server());
}

DisplayHost* HeadlessDisplay::Host() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fHost;
}

bool HeadlessDisplay::IsStopped() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fStopped;
}

std::vector<WindowSnapshot> HeadlessDisplay::Windows() const
{
	std::lock_guard<std::mutex> guard(fLock);
	std::vector<WindowSnapshot> windows;
	for (const auto& [id, window] : fWindows)
		windows.push_back(window);
	return windows;
}

bool HeadlessDisplay::GetWindow(uint32 windowId, WindowSnapshot* window) const
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(windowId);
	if (found == fWindows.end())
		return false;
	if (window != NULL)
		*window = found->second;
	return true;
}

bool HeadlessDisplay::IsGone(uint32 windowId) const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fGone.count(windowId) != 0;
}

bool HeadlessDisplay::WaitFor(const Condition& condition, bigtime_t timeout) const
{
	std::unique_lock<std::mutex> lock(fLock);
	auto done = [&] { return condition(fWindows, fGone) || fStopped; };
	// Beyond a day counts as no limit, which also keeps the deadline from
	// overflowing for B_INFINITE_TIMEOUT.
	const bigtime_t kNoLimit = 86400LL * 1000000;
	if (timeout >= kNoLimit)
		fApplied.wait(lock, done);
	else
		fApplied.wait_for(lock, std::chrono::microseconds(timeout < 0 ? 0 : timeout), done);
	return condition(fWindows, fGone);
}

}	// namespace BPrivate
