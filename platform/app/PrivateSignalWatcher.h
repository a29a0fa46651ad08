// Private to the app kit: turns SIGINT and SIGTERM into a quit request
// posted to the application. The signal handler only writes one byte to a
// pipe; a small thread reads it and posts B_QUIT_REQUESTED, so the
// application's Run returns through the normal quit path.
#ifndef _PRIVATE_SIGNAL_WATCHER_H
#define _PRIVATE_SIGNAL_WATCHER_H

#include <signal.h>

#include <thread>

#include <Messenger.h>

namespace BPrivate {

class SignalWatcher {
public:
	SignalWatcher() = default;
	~SignalWatcher();
	SignalWatcher(const SignalWatcher&) = delete;
	SignalWatcher& operator=(const SignalWatcher&) = delete;

	// One watcher at a time per process; a second Start fails with B_BUSY.
	status_t Start(const BMessenger& application);
	// Restores the previous handlers and ends the thread.
	void Stop();

private:
	void _Watch();

	BMessenger fApplication;
	int fPipe[2] = {-1, -1};
	std::thread fThread;
	struct sigaction fOldInterrupt = {};
	struct sigaction fOldTerminate = {};
	bool fStarted = false;
};

}	// namespace BPrivate

#endif
