// The application object: the root looper of a process, identified by its
// signature. Its Run() runs the loop on the calling thread.
#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <string>

#include <Looper.h>
#include <Messenger.h>

class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const;

	// Runs the loop on the calling thread; calls ReadyToRun once the loop has
	// started; returns after a quit request was granted.
	virtual thread_id Run() override;
	virtual void Quit() override;
	virtual bool QuitRequested() override;
	virtual void ReadyToRun();
	virtual void AboutRequested();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;

	const char* Signature() const;

private:
	std::string fSignature;
	status_t fInitStatus;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif
