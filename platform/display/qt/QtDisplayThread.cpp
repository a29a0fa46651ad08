#include <QtDisplayThread.h>

#include <QApplication>
#include <QMetaObject>

#include <memory>

namespace BPrivate {

namespace {

// Signals the caller of Call when the posted work is destroyed, whether it
// ran or was dropped because the event loop ended first.
struct CallCompletion {
	std::mutex lock;
	std::condition_variable condition;
	bool finished = false;
	bool ran = false;
};

class CompletionGuard {
public:
	explicit CompletionGuard(std::shared_ptr<CallCompletion> completion)
		: fCompletion(std::move(completion)) {}
	CompletionGuard(CompletionGuard&& other) noexcept = default;
	~CompletionGuard()
	{
		if (!fCompletion)
			return;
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

}	// namespace

QtDisplayThread::QtDisplayThread() = default;

QtDisplayThread::~QtDisplayThread()
{
	Stop();
}

status_t QtDisplayThread::Start(const std::string& platforms, std::function<void()> setUp,
	std::string* reason)
{
	std::unique_lock<std::mutex> hold(fLock);
	if (fThread.joinable()) {
		*reason = "the Qt display thread was started before";
		return B_NOT_ALLOWED;
	}
	fThread = std::thread(&QtDisplayThread::Main, this, platforms, std::move(setUp));
	// Waiting here is safe: the new thread only builds QApplication and the
	// backend's own objects; it never waits for the starter.
	fStartedCondition.wait(hold, [this] { return fStarted; });
	return B_OK;
}

void QtDisplayThread::Main(std::string platforms, std::function<void()> setUp)
{
	// QApplication keeps argc and argv for its whole life.
	std::string program = "zephly";
	std::string option = "-platform";
	std::vector<char*> arguments = {program.data(), option.data(), platforms.data(), nullptr};
	int argumentCount = 3;

	QApplication application(argumentCount, arguments.data());
	QApplication::setQuitOnLastWindowClosed(false);
	if (setUp)
		setUp();
	{
		std::lock_guard<std::mutex> hold(fLock);
		fQtThreadId = std::this_thread::get_id();
		fApplication = &application;
		fRunning = true;
		fStarted = true;
	}
	fStartedCondition.notify_all();

	application.exec();

	std::function<void()> tearDown;
	{
		std::lock_guard<std::mutex> hold(fLock);
		fRunning = false;
		fApplication = nullptr;
		tearDown = std::move(fTearDown);
	}
	if (tearDown)
		tearDown();
	// Work posted but not run yet is destroyed with the application's queue,
	// which releases every waiting Call.
}

void QtDisplayThread::Post(std::function<void()> work)
{
	std::lock_guard<std::mutex> hold(fLock);
	if (!fRunning || fApplication == nullptr)
		return;
	// Posting an event to an object of another thread is thread-safe in Qt.
	QMetaObject::invokeMethod(fApplication, std::move(work), Qt::QueuedConnection);
}

bool QtDisplayThread::Call(std::function<void()> work)
{
	if (IsQtThread()) {
		work();
		return true;
	}
	auto completion = std::make_shared<CallCompletion>();
	{
		std::lock_guard<std::mutex> hold(fLock);
		if (!fRunning || fApplication == nullptr)
			return false;
		auto guard = std::make_shared<CompletionGuard>(completion);
		QMetaObject::invokeMethod(fApplication,
			[guard, work = std::move(work)]() {
				work();
				guard->MarkRan();
			},
			Qt::QueuedConnection);
	}
	std::unique_lock<std::mutex> wait(completion->lock);
	completion->condition.wait(wait, [&] { return completion->finished; });
	return completion->ran;
}

void QtDisplayThread::Stop(std::function<void()> tearDown)
{
	{
		std::lock_guard<std::mutex> hold(fLock);
		if (fRunning && fApplication != nullptr) {
			fTearDown = std::move(tearDown);
			fRunning = false;
			// exit, not quit: quit asks every window to close, and ours
			// refuse (only their model windows may close them).
			QMetaObject::invokeMethod(fApplication, [] { QCoreApplication::exit(0); },
				Qt::QueuedConnection);
		}
	}
	if (fThread.joinable() && std::this_thread::get_id() != fThread.get_id())
		fThread.join();
}

bool QtDisplayThread::IsQtThread() const
{
	std::lock_guard<std::mutex> hold(fLock);
	return fStarted && std::this_thread::get_id() == fQtThreadId;
}

bool QtDisplayThread::IsRunning() const
{
	std::lock_guard<std::mutex> hold(fLock);
	return fRunning;
}

}	// namespace BPrivate
