// Runs an application object on a thread of its own, as main would, so a
// test can drive it from outside: Start constructs it there (after an
// optional step that runs before Run), Barrier waits until the loop has
// handled everything queued before it, Stop asks it to quit and deletes it.
#ifndef APPLICATION_THREAD_H
#define APPLICATION_THREAD_H

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include <Application.h>
#include <Message.h>
#include <Messenger.h>

template<typename App>
class ApplicationThread {
public:
	~ApplicationThread() { Stop(); }

	// Constructs the application on the thread, runs beforeRun there, then
	// Run. Returns the application once it is constructed.
	App* Start(std::function<void(App*)> beforeRun = nullptr)
	{
		std::promise<App*> made;
		std::future<App*> madeFuture = made.get_future();
		fThread = std::thread([this, &made, beforeRun] {
			App* app = new App();
			if (beforeRun)
				beforeRun(app);
			made.set_value(app);
			app->Run();
			fRunReturned = true;
		});
		fApp = madeFuture.get();
		return fApp;
	}

	// B_OK once the loop has handled (and dropped) a message sent now, so
	// that ReadyToRun and everything queued before has been handled.
	status_t Barrier()
	{
		BMessage probe('_TBR');
		BMessage reply;
		status_t status = BMessenger(fApp).SendMessage(&probe, &reply, B_INFINITE_TIMEOUT,
			20000000);
		// Nobody answers the probe: the sender hears B_NO_REPLY, in time.
		return status == B_OK || reply.what == B_NO_REPLY ? B_OK : status;
	}

	// Waits for Run to return (after a granted quit request) and deletes
	// the application.
	void Join()
	{
		if (fThread.joinable())
			fThread.join();
		delete fApp;
		fApp = nullptr;
	}

	void Stop()
	{
		if (fApp == nullptr)
			return;
		if (!fRunReturned)
			fApp->PostMessage(B_QUIT_REQUESTED);
		Join();
	}

	bool RunReturned() const { return fRunReturned; }
	App* Get() const { return fApp; }

private:
	App* fApp = nullptr;
	std::thread fThread;
	std::atomic<bool> fRunReturned{false};
};

#endif
