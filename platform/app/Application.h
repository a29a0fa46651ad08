// The application object: the root looper of a process, identified by its
// signature. Its Run() runs the loop on the calling thread.
#ifndef APPLICATION_H
#define APPLICATION_H

#include <signal.h>

#include <memory>
#include <string>

#include <Looper.h>
#include <Messenger.h>

namespace BPrivate {
class SignalWatcher;
}

class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const;

	// Runs the loop on the calling thread; calls ReadyToRun once the loop has
	// started; returns after a quit request was granted. The application
	// object is not deleted. SIGINT, SIGTERM and SIGHUP to the process
	// arrive as quit requests, so Run returns normally then too.
	virtual thread_id Run() override;
	virtual void Quit() override;
	virtual bool QuitRequested() override;
	virtual void ReadyToRun();
	virtual void AboutRequested();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;

	const char* Signature() const;

protected:
	// Calls ReadyToRun: the first thing the loop does.
	virtual void LoopStarting() override;

private:
	void RunStopHooks();

	std::string fSignature;
	status_t fInitStatus;
	bool fRegistered = false;
	bool fStopHooksRan = false;
	// Turns SIGINT, SIGTERM and SIGHUP into a quit request to this application.
	std::unique_ptr<BPrivate::SignalWatcher> fSignalWatcher;
};

// The signals that arrive as quit requests: SIGINT, SIGTERM and SIGHUP. A
// program that blocks them before its application exists blocks these.
sigset_t application_quit_signals();

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif
