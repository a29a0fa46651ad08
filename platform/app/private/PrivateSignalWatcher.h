// Private to the app kit: turns SIGINT, SIGTERM and SIGHUP into a quit
// request posted to the application, so that its Run returns through the
// normal quit path. The thread that starts the watcher blocks the three, and
// every thread it starts afterwards inherits that; the platform's event loop
// (PrivateEventLoop.h) reads them from a signalfd and posts B_QUIT_REQUESTED.
// Threads that existed before and do not block them run a handler that only
// writes one byte to a pipe, which the loop reads as well. One that came
// while the process already blocked it, before the watcher started, is read
// at once.
#ifndef PRIVATE_SIGNAL_WATCHER_H
#define PRIVATE_SIGNAL_WATCHER_H

#include <pthread.h>
#include <signal.h>

#include <Messenger.h>

#include "PrivateEventLoop.h"

namespace BPrivate {

class SignalWatcher {
public:
	SignalWatcher() = default;
	~SignalWatcher();
	SignalWatcher(const SignalWatcher&) = delete;
	SignalWatcher& operator=(const SignalWatcher&) = delete;

	// One watcher at a time per process; a second Start fails with B_BUSY.
	status_t Start(const BMessenger& application);
	// Restores the previous handlers and mask; once it returns, nothing of
	// the watcher runs on the event loop.
	void Stop();

private:
	void ReadSignals();
	void ReadPipe();
	void CloseAll();

	BMessenger fApplication;
	int fPipe[2] = {-1, -1};
	int fSignalFd = -1;
	EventLoop::Handle fSignalSource = 0;
	EventLoop::Handle fPipeSource = 0;
	struct sigaction fOldInterrupt = {};
	struct sigaction fOldTerminate = {};
	struct sigaction fOldHangUp = {};
	sigset_t fOldMask;
	pthread_t fMaskedThread = {};
	bool fMaskedCaller = false;
	bool fHandlersInstalled = false;
	bool fStarted = false;
};

}  // namespace BPrivate

#endif
