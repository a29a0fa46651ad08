// A window for tests that records the what-code of every message it handles
// in MessageReceived, and can report its own destruction.
#ifndef RECORDING_WINDOW_H
#define RECORDING_WINDOW_H

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <Message.h>
#include <Window.h>

class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(const char* title = "Recorder",
		BRect frame = BRect(100, 100, 400, 300), window_type type = B_TITLED_WINDOW,
		uint32 flags = 0)
		:
		BWindow(frame, title, type, flags)
	{
	}

	~RecordingWindow() override
	{
		if (fDestroyed != nullptr)
			fDestroyed->store(true);
	}

	void MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fCodes.push_back(message->what);
			fLastMessage = *message;
		}
		BWindow::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		fQuitRequests++;
		return fAllowQuit.load();
	}

	int32 Count(uint32 what) const
	{
		std::lock_guard<std::mutex> guard(fLock);
		return static_cast<int32>(std::count(fCodes.begin(), fCodes.end(), what));
	}

	std::vector<uint32> Codes() const
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fCodes;
	}

	BMessage LastMessage() const
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fLastMessage;
	}

	// Set before the window can be destroyed; stays valid for the test.
	void ReportDestructionTo(std::atomic<bool>* flag) { fDestroyed = flag; }

	std::atomic<bool> fAllowQuit{true};
	std::atomic<int32> fQuitRequests{0};

private:
	mutable std::mutex fLock;
	std::vector<uint32> fCodes;
	BMessage fLastMessage;
	std::atomic<bool>* fDestroyed = nullptr;
};

// Quits a window from the test thread (waits until its thread has ended).
inline void quit_window(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}

#endif
