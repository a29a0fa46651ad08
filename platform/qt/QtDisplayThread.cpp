#include <QtDisplayThread.h>

#include <pthread.h>

#include <condition_variable>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <QtAccessibleContainer.h>

namespace BPrivate {

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::User + 0x5a);

// Signals the caller of Call when the queued work is destroyed, whether it
// ran or was dropped because the event loop ended first.
struct CallCompletion {
	std::mutex lock;
	std::condition_variable condition;
	bool finished = false;
	bool ran = false;
};

class CompletionGuard {
public:
	explicit CompletionGuard(std::shared_ptr<CallCompletion> completion) :
		fCompletion(std::move(completion))
	{
	}
	~CompletionGuard()
	{
		std::lock_guard<std::mutex> hold(fCompletion->lock);
		fCompletion->finished = true;
		fCompletion->condition.notify_all();
	}
	void MarkRan()
	{
		std::lock_guard<std::mutex> hold(fCompletion->lock);
		fCompletion->ran = true;
	}

private:
	std::shared_ptr<CallCompletion> fCompletion;
};

}  // namespace

// Receives the wake-ups; customEvent never looks at the event, which only
// Qt's code has touched since another thread made it.
class QtDisplayThread::Dispatcher : public QObject {
public:
	explicit Dispatcher(QtDisplayThread* owner) : fOwner(owner) {}

protected:
	void customEvent(QEvent*) override { fOwner->Drain(); }

private:
	QtDisplayThread* fOwner;
};

QtDisplayThread::QtDisplayThread() = default;

QtDisplayThread::~QtDisplayThread()
{
	Stop();
}

status_t
QtDisplayThread::Start(const std::string& platforms, std::function<void()> setUp,
	std::string* reason)
{
	std::lock_guard<std::mutex> hold(fLock);
	if (fThread.joinable()) {
		*reason = "the Qt display thread was started before";
		return B_NOT_ALLOWED;
	}
	fRunning = true;
	fThread = std::thread(&QtDisplayThread::Main, this, platforms, std::move(setUp));
	fQtThreadId = fThread.get_id();
	return B_OK;
}

void
QtDisplayThread::Main(std::string platforms, std::function<void()> setUp)
{
	// Named, as the loopers are, so that it can be told apart (a name is a
	// help only: one that cannot be set changes nothing).
	(void)pthread_setname_np(pthread_self(), "zephly-qt");
	// QApplication keeps argc and argv for its whole life.
	std::string program = "zephly";
	std::string option = "-platform";
	std::vector<char*> arguments = {program.data(), option.data(), platforms.data(), nullptr};
	int argumentCount = 3;

	QApplication application(argumentCount, arguments.data());
	QApplication::setQuitOnLastWindowClosed(false);
#if QT_CONFIG(accessibility)
	// Before any widget, so that a screen reader never meets one described
	// otherwise.
	QtAccessibleContainer::InstallFactory();
#endif
	Dispatcher dispatcher(this);
	if (setUp)
		setUp();
	bool stopRequested;
	{
		std::lock_guard<std::mutex> hold(fLock);
		fDispatcher = &dispatcher;
		stopRequested = fStopRequested;
		// Work queued before the loop ran still needs its wake-up, which
		// goes before everything Qt and setUp posted meanwhile, as widgets
		// made before a Qt program's loop would.
		if (!fQueue.empty() && !fWakePending) {
			fWakePending = true;
			QCoreApplication::postEvent(fDispatcher, new QEvent(kDrainEvent),
				Qt::HighEventPriority);
		}
	}
#if QT_CONFIG(accessibility)
	// What QApplication::exec does before its loop, done here once the
	// loop has run the work queued while Qt started: the accessibility
	// bridge takes a few milliseconds on the session bus, and the program's
	// first tray icon and windows need not wait for it.
	QMetaObject::invokeMethod(
		&application, [] { QAccessible::setRootObject(qApp); }, Qt::QueuedConnection);
#endif

	// A stop that came before the loop could not end it (an exit before
	// the loop runs is forgotten); from here on the stop's own work ends it.
	if (!stopRequested)
		QCoreApplication::exec();

	std::function<void()> tearDown;
	std::deque<std::function<void()>> dropped;
	{
		std::lock_guard<std::mutex> hold(fLock);
		fRunning = false;
		fDispatcher = nullptr;
		tearDown = std::move(fTearDown);
		dropped.swap(fQueue);
	}
	// Work that never ran is destroyed here, which releases every waiting
	// Call; then the widgets go, before QApplication.
	dropped.clear();
	if (tearDown)
		tearDown();
}

void
QtDisplayThread::Drain()
{
	std::deque<std::function<void()>> work;
	{
		std::lock_guard<std::mutex> hold(fLock);
		work.swap(fQueue);
		fWakePending = false;
	}
	for (std::function<void()>& item : work)
		item();
}

void
QtDisplayThread::EnqueueLocked(std::function<void()> work)
{
	fQueue.push_back(std::move(work));
	if (fDispatcher != nullptr && !fWakePending) {
		fWakePending = true;
		// Posting an event to an object of another thread is thread-safe.
		QCoreApplication::postEvent(fDispatcher, new QEvent(kDrainEvent));
	}
}

void
QtDisplayThread::Post(std::function<void()> work)
{
	std::lock_guard<std::mutex> hold(fLock);
	if (fRunning)
		EnqueueLocked(std::move(work));
}

bool
QtDisplayThread::Call(std::function<void()> work)
{
	if (IsQtThread()) {
		work();
		return true;
	}
	auto completion = std::make_shared<CallCompletion>();
	{
		auto guard = std::make_shared<CompletionGuard>(completion);
		std::lock_guard<std::mutex> hold(fLock);
		if (!fRunning)
			return false;
		EnqueueLocked([guard, work = std::move(work)]() {
			work();
			guard->MarkRan();
		});
	}
	// Ends: the work runs, or is dropped when the thread ends, and the Qt
	// thread never waits for the caller.
	std::unique_lock<std::mutex> wait(completion->lock);
	completion->condition.wait(wait, [&] { return completion->finished; });
	return completion->ran;
}

void
QtDisplayThread::Stop(std::function<void()> tearDown)
{
	{
		std::lock_guard<std::mutex> hold(fLock);
		if (fRunning) {
			fTearDown = std::move(tearDown);
			fStopRequested = true;
			// exit, not quit: quit asks every window to close, and ours
			// refuse (only their model windows may close them).
			EnqueueLocked([] { QCoreApplication::exit(0); });
			fRunning = false;
		}
	}
	if (fThread.joinable() && std::this_thread::get_id() != fThread.get_id())
		fThread.join();
}

bool
QtDisplayThread::IsQtThread() const
{
	std::lock_guard<std::mutex> hold(fLock);
	return std::this_thread::get_id() == fQtThreadId;
}

bool
QtDisplayThread::IsRunning() const
{
	std::lock_guard<std::mutex> hold(fLock);
	return fRunning;
}

}  // namespace BPrivate
