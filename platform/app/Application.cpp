/*
 * Registers one application object per process and runs its message loop on the thread that calls
 * Run. The constructor checks the signature, records the object in a mutex-guarded entry,
 * publishes the globals, claims the signature and then starts the signal watcher and the start
 * hooks. The destructor runs the stop hooks, ends the watcher and clears the entry. Quit ends the
 * loop without deleting the object.
 */
#include <Application.h>

#include <strings.h>

#include <cstring>
#include <mutex>

#include <Message.h>

#include "LooperAccess.h"
#include "PrivateAppHooks.h"
#include "PrivateApplication.h"
#include "PrivateLooperState.h"
#include "PrivateRosterRegistration.h"
#include "PrivateSignalWatcher.h"

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

// The application object of this process, for threads other than the main
// one (messengers by signature, replies, the roster).
struct RunningApp {
	std::mutex mutex;
	BApplication* application = nullptr;
	std::string signature;
	// Weak, so this entry does not keep the looper state alive; locking it yields null once the
	// state is gone.
	std::weak_ptr<looper_state> state;
};

RunningApp&
running_app()
{
	// Allocated once and never freed, so threads still running during static destruction can lock
	// the mutex.
	static RunningApp* app = new RunningApp;
	return *app;
}

bool
valid_signature(const char* signature)
{
	// The prefix is 12 characters, so "application/" alone fails and "application/x" (13) passes;
	// the longest accepted signature has 255.
	return signature != nullptr && strncasecmp(signature, "application/", 12) == 0
		&& strlen(signature) > 12 && strlen(signature) < 256;
}

}  // namespace

namespace BPrivate {

BMessenger
app_messenger()
{
	RunningApp& app = running_app();
	std::lock_guard<std::mutex> guard(app.mutex);
	if (app.application == nullptr)
		return BMessenger();
	// Built while the mutex is held: a registered object's destructor needs the same mutex to
	// clear the pointer, so it cannot finish meanwhile.
	return BMessenger(app.application);
}

std::shared_ptr<looper_state>
app_state_for_signature(const char* signature, std::string* registered)
{
	if (signature == nullptr)
		return nullptr;
	RunningApp& app = running_app();
	std::lock_guard<std::mutex> guard(app.mutex);
	if (app.application == nullptr || strcasecmp(app.signature.c_str(), signature) != 0)
		return nullptr;
	if (registered != nullptr)
		*registered = app.signature;
	return app.state.lock();
}

}  // namespace BPrivate

using namespace BPrivate;

BApplication::BApplication(const char* signature) : BApplication(signature, nullptr)
{
}

BApplication::BApplication(const char* signature, status_t* error) :
	BLooper("application"),
	fSignature(signature != nullptr ? signature : ""),
	fInitStatus(B_OK)
{
	if (!valid_signature(signature))
		fInitStatus = B_BAD_VALUE;

	if (fInitStatus == B_OK) {
		RunningApp& app = running_app();
		std::lock_guard<std::mutex> guard(app.mutex);
		if (app.application != nullptr) {
			// This object still exists as a looper, but be_app stays with the first application
			// and Run returns this error.
			fInitStatus = B_ALREADY_RUNNING;
		} else {
			app.application = this;
			app.signature = fSignature;
			app.state = BPrivate::LooperAccess::State(*this);
			fRegistered = true;
		}
	}

	if (error != nullptr)
		*error = fInitStatus;
	if (fInitStatus != B_OK)
		return;

	be_app = this;
	be_app_messenger = BMessenger(this);
	// Before anything else starts: a second start of a single-launch
	// application ends inside this call.
	RosterRegistration::Claim(fSignature.c_str(), be_app_messenger);
	fSignalWatcher = std::make_unique<SignalWatcher>();
	// Without the watcher the default action of the signals stays: the
	// process ends as it would without the platform.
	if (fSignalWatcher->Start(be_app_messenger) != B_OK)
		fSignalWatcher.reset();
	run_app_start_hooks(this);
}

BApplication::~BApplication()
{
	RunStopHooks();
	fSignalWatcher.reset();
	// An object that failed to register must not clear the entry, which may belong to another
	// application.
	if (!fRegistered)
		return;
	{
		RunningApp& app = running_app();
		std::lock_guard<std::mutex> guard(app.mutex);
		app.application = nullptr;
		app.signature.clear();
		app.state.reset();
	}
	if (be_app == this) {
		be_app = nullptr;
		be_app_messenger = BMessenger();
	}
}

status_t
BApplication::InitCheck() const
{
	return fInitStatus;
}

thread_id
BApplication::Run()
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	if (IsRunning())
		return B_ALREADY_RUNNING;
	BPrivate::run_app_running_hooks(this);
	Lock();
	// The loop expects the lock to be held once and returns with it held, hence the Unlock
	// afterwards.
	BPrivate::LooperAccess::RunLoopOnCurrentThread(*this);
	Unlock();
	RunStopHooks();
	return find_thread(nullptr);
}

void
BApplication::LoopStarting()
{
	// Runs with the looper locked and before any message is taken; a Quit from here ends the loop
	// without dispatching.
	ReadyToRun();
}

void
BApplication::Quit()
{
	std::shared_ptr<looper_state> state = BPrivate::LooperAccess::State(*this);
	thread_id loopThread;
	bool running;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		loopThread = state->thread;
		running = state->running;
	}
	if (!running)
		return;
	if (loopThread == find_thread(nullptr)) {
		state->endAfterDispatch = true;
		return;
	}
	// From another thread: the loop ends when it reaches this request; the
	// application object stays, and Run returns on its own thread.
	queued_message end;
	end.endLoop = true;
	enqueue_message(*state, std::move(end));
}

bool
BApplication::QuitRequested()
{
	return true;
}

void
BApplication::ReadyToRun()
{
}

void
BApplication::AboutRequested()
{
}

void
BApplication::ArgvReceived(int32 /*argc*/, char** /*argv*/)
{
}

void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_ABOUT_REQUESTED && handler == this) {
		AboutRequested();
		return;
	}
	BLooper::DispatchMessage(message, handler);
}

const char*
BApplication::Signature() const
{
	return fSignature.c_str();
}

void
BApplication::RunStopHooks()
{
	// Run and the destructor both call this. The flag keeps the hooks to one run, and an object
	// whose construction failed skips them, as it skipped the start hooks.
	if (fStopHooksRan || fInitStatus != B_OK)
		return;
	fStopHooksRan = true;
	run_app_stop_hooks(this);
}
