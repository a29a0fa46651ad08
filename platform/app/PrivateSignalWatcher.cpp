#include "PrivateSignalWatcher.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include <Message.h>

namespace BPrivate {

namespace {

// The write end of the active watcher's pipe, read by the signal handler.
std::atomic<int> gSignalPipe{-1};

constexpr char kSignalByte = 'S';

void
on_signal(int)
{
	int savedErrno = errno;
	int fd = gSignalPipe.load();
	if (fd >= 0) {
		char byte = kSignalByte;
		// Nothing can be done about a failed write inside a signal handler.
		ssize_t written = write(fd, &byte, 1);
		(void)written;
	}
	errno = savedErrno;
}

}	// namespace

SignalWatcher::~SignalWatcher()
{
	Stop();
}

status_t
SignalWatcher::Start(const BMessenger& application)
{
	if (fStarted)
		return B_BUSY;
	if (pipe2(fPipe, O_CLOEXEC) != 0)
		return B_NO_MORE_FDS;
	// A signal storm must never block the handler on a full pipe.
	if (fcntl(fPipe[1], F_SETFL, O_NONBLOCK) != 0) {
		close(fPipe[0]);
		close(fPipe[1]);
		fPipe[0] = fPipe[1] = -1;
		return B_ERROR;
	}
	int expected = -1;
	if (!gSignalPipe.compare_exchange_strong(expected, fPipe[1])) {
		close(fPipe[0]);
		close(fPipe[1]);
		fPipe[0] = fPipe[1] = -1;
		return B_BUSY;
	}
	fApplication = application;
	try {
		fThread = std::thread(&SignalWatcher::_Watch, this);
	} catch (const std::system_error&) {
		gSignalPipe.store(-1);
		close(fPipe[0]);
		close(fPipe[1]);
		fPipe[0] = fPipe[1] = -1;
		return B_NO_MORE_THREADS;
	}

	struct sigaction action = {};
	action.sa_handler = on_signal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	fStarted = true;
	if (sigaction(SIGINT, &action, &fOldInterrupt) != 0
		|| sigaction(SIGTERM, &action, &fOldTerminate) != 0) {
		Stop();
		return B_ERROR;
	}
	return B_OK;
}

void
SignalWatcher::Stop()
{
	if (!fStarted)
		return;
	fStarted = false;
	// Restoring the old handlers can only fail for an invalid signal number.
	(void)sigaction(SIGINT, &fOldInterrupt, nullptr);
	(void)sigaction(SIGTERM, &fOldTerminate, nullptr);
	gSignalPipe.store(-1);

	// Closing the write end lets the thread read what is left, then the end
	// of the pipe.
	close(fPipe[1]);
	if (fThread.joinable())
		fThread.join();
	close(fPipe[0]);
	fPipe[0] = fPipe[1] = -1;
}

void
SignalWatcher::_Watch()
{
	for (;;) {
		char byte = 0;
		ssize_t got = read(fPipe[0], &byte, 1);
		if (got < 0 && errno == EINTR)
			continue;
		if (got != 1)
			return;
		fApplication.SendMessage(B_QUIT_REQUESTED);
	}
}

}	// namespace BPrivate
