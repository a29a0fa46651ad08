// Platform-internal, Qt display module: the display-server thread. It is
// the first thread of the process to touch Qt, so QApplication lives on it,
// and it is the only thread that ever calls into Qt. Other threads hand it
// work; it never waits for them.
#ifndef QT_DISPLAY_THREAD_H
#define QT_DISPLAY_THREAD_H

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SupportDefs.h>

class QApplication;
class QObject;

namespace BPrivate {

class QtDisplayThread {
public:
	QtDisplayThread();
	~QtDisplayThread();  // stops the thread if it still runs
	QtDisplayThread(const QtDisplayThread&) = delete;
	QtDisplayThread& operator=(const QtDisplayThread&) = delete;

	// Starts the thread and returns at once. The thread creates
	// QApplication on the given platform list (as for -platform), runs setUp,
	// and starts its event loop, whose first work is what the caller queued
	// meanwhile (the first windows and tray items), before the accessibility
	// bridge starts.
	status_t Start(const std::string& platforms, std::function<void()> setUp, std::string* reason);

	// Queues work for the Qt thread and returns at once. Work queued after
	// Stop is dropped.
	void Post(std::function<void()> work);
	// Runs work on the Qt thread and waits until it has run (at once when
	// called on the Qt thread). False when the thread stopped before running
	// it. Only for short questions: the Qt thread never waits for a looper,
	// so this wait always ends (at the latest once QApplication is made).
	bool Call(std::function<void()> work);

	// Ends the event loop (or keeps it from starting), runs tearDown on the
	// Qt thread (widgets must die there, before QApplication), and joins the
	// thread. Harmless twice.
	void Stop(std::function<void()> tearDown = nullptr);

	bool IsQtThread() const;
	bool IsRunning() const;

private:
	class Dispatcher;

	void Main(std::string platforms, std::function<void()> setUp);
	// Qt thread: runs the work queued so far, in order.
	void Drain();

	// Queues work: wakes the loop once it runs (before, Main runs the
	// queue itself). Called with fLock held.
	void EnqueueLocked(std::function<void()> work);

	// Guards the queue and the state below. Posting threads and the Qt
	// thread meet only here, so every hand-over is ordered by this lock
	// (Qt's own queue carries nothing but a wake-up). Held only to move work
	// in or out of the queue, never while work runs.
	mutable std::mutex fLock;
	std::deque<std::function<void()>> fQueue;
	bool fWakePending = false;
	// Set once QApplication and the dispatcher exist: from then on queued
	// work needs a wake-up.
	QObject* fDispatcher = nullptr;  // lives on the Qt thread, in Main's frame
	// Work is taken from Start until Stop.
	bool fRunning = false;
	// Stop came before the loop ran: Main does not start it.
	bool fStopRequested = false;
	std::function<void()> fTearDown;
	std::thread fThread;
	// Set with the thread; no other thread has this id.
	std::thread::id fQtThreadId;
};

}  // namespace BPrivate

#endif
