// Platform-internal, Qt display module: the display-server thread. It is
// the first thread of the process to touch Qt, so QApplication lives on it,
// and it is the only thread that ever calls into Qt. Other threads hand it
// work; it never waits for them.
#ifndef QT_DISPLAY_THREAD_H
#define QT_DISPLAY_THREAD_H

#include <condition_variable>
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

	// Starts the thread, which creates QApplication on the given platform list
	// (as for -platform) and then runs setUp before the event loop; returns
	// once that is done.
	status_t Start(const std::string& platforms, std::function<void()> setUp, std::string* reason);

	// Queues work for the Qt thread and returns at once. Work queued after
	// Stop is dropped.
	void Post(std::function<void()> work);
	// Runs work on the Qt thread and waits until it has run (at once when
	// called on the Qt thread). False when the thread stopped before running
	// it. Only for short questions: the Qt thread never waits for a looper,
	// so this wait always ends.
	bool Call(std::function<void()> work);

	// Ends the event loop, runs tearDown on the Qt thread (widgets must die
	// there, before QApplication), and joins the thread. Harmless twice.
	void Stop(std::function<void()> tearDown = nullptr);

	bool IsQtThread() const;
	bool IsRunning() const;

private:
	class Dispatcher;

	void Main(std::string platforms, std::function<void()> setUp);
	// Qt thread: runs the work queued so far, in order.
	void Drain();

	// Guards the queue and the state below. Posting threads and the Qt
	// thread meet only here, so every hand-over is ordered by this lock
	// (Qt's own queue carries nothing but a wake-up). Held only to move work
	// in or out of the queue, never while work runs.
	mutable std::mutex fLock;
	std::condition_variable fStartedCondition;
	std::deque<std::function<void()>> fQueue;
	bool fWakePending = false;
	QObject* fDispatcher = nullptr;  // lives on the Qt thread, in Main's frame
	bool fStarted = false;
	bool fRunning = false;
	std::function<void()> fTearDown;
	std::thread fThread;
	std::thread::id fQtThreadId;
};

}  // namespace BPrivate

#endif
