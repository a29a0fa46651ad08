#include "PrivateSignalWatcher.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>

#include <Application.h>
#include <Message.h>

#include "PrivateEventLoop.h"

sigset_t
application_quit_signals()
{
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGINT);
	sigaddset(&signals, SIGTERM);
	sigaddset(&signals, SIGHUP);
	return signals;
}

namespace BPrivate {

namespace {

// The write end of the active watcher's pipe, read by the signal handler.
std::atomic<int> gSignalPipe{-1};

void
on_signal(int)
{
	int savedErrno = errno;
	int fd = gSignalPipe.load();
	if (fd >= 0) {
		char byte = 'S';
		// Nothing can be done about a failed write inside a signal handler.
		ssize_t written = write(fd, &byte, 1);
		(void)written;
	}
	errno = savedErrno;
}

}  // namespace

SignalWatcher::~SignalWatcher()
{
	Stop();
}

status_t
SignalWatcher::Start(const BMessenger& application)
{
	if (fStarted)
		return B_BUSY;
	// Non-blocking: a signal storm must never block the handler on a full
	// pipe, and the loop reads the other end until it is empty.
	if (pipe2(fPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
		fPipe[0] = fPipe[1] = -1;
		return B_NO_MORE_FDS;
	}
	int expected = -1;
	if (!gSignalPipe.compare_exchange_strong(expected, fPipe[1])) {
		CloseAll();
		return B_BUSY;
	}
	fApplication = application;

	struct sigaction action = {};
	action.sa_handler = on_signal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	if (sigaction(SIGINT, &action, &fOldInterrupt) != 0) {
		CloseAll();
		return B_ERROR;
	}
	if (sigaction(SIGTERM, &action, &fOldTerminate) != 0) {
		(void)sigaction(SIGINT, &fOldInterrupt, nullptr);
		CloseAll();
		return B_ERROR;
	}
	if (sigaction(SIGHUP, &action, &fOldHangUp) != 0) {
		(void)sigaction(SIGINT, &fOldInterrupt, nullptr);
		(void)sigaction(SIGTERM, &fOldTerminate, nullptr);
		CloseAll();
		return B_ERROR;
	}
	fHandlersInstalled = true;
	fStarted = true;

	sigset_t signals = application_quit_signals();
	fMaskedThread = pthread_self();
	if (pthread_sigmask(SIG_BLOCK, &signals, &fOldMask) != 0) {
		Stop();
		return B_ERROR;
	}
	fMaskedCaller = true;
	// Non-blocking: a thread that was started before the mask was set may
	// take the signal between the poll and the read; the read must then not
	// wait for a signal that will come, if at all, through the pipe.
	fSignalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
	if (fSignalFd < 0) {
		Stop();
		return B_NO_MORE_FDS;
	}

	EventLoop& loop = EventLoop::Default();
	status_t status = loop.Add(
		fSignalFd, POLLIN, [this](int) { ReadSignals(); }, &fSignalSource);
	if (status == B_OK)
		status = loop.Add(
			fPipe[0], POLLIN, [this](int) { ReadPipe(); }, &fPipeSource);
	if (status != B_OK) {
		Stop();
		return status;
	}
	return B_OK;
}

void
SignalWatcher::Stop()
{
	if (!fStarted)
		return;
	fStarted = false;
	// Restoring the old handlers and mask can only fail for invalid
	// arguments, which these are not.
	if (fHandlersInstalled) {
		(void)sigaction(SIGINT, &fOldInterrupt, nullptr);
		(void)sigaction(SIGTERM, &fOldTerminate, nullptr);
		(void)sigaction(SIGHUP, &fOldHangUp, nullptr);
		fHandlersInstalled = false;
	}
	if (fMaskedCaller && pthread_equal(fMaskedThread, pthread_self()))
		(void)pthread_sigmask(SIG_SETMASK, &fOldMask, nullptr);
	fMaskedCaller = false;
	gSignalPipe.store(-1);

	EventLoop& loop = EventLoop::Default();
	loop.Remove(fSignalSource);
	loop.Remove(fPipeSource);
	fSignalSource = fPipeSource = 0;
	// A signal that reached the handler before it was restored is still
	// answered.
	if (fPipe[0] >= 0)
		ReadPipe();
	CloseAll();
}

void
SignalWatcher::CloseAll()
{
	int expected = fPipe[1];
	if (expected >= 0)
		gSignalPipe.compare_exchange_strong(expected, -1);
	for (int* fd : {&fPipe[0], &fPipe[1], &fSignalFd}) {
		if (*fd >= 0)
			close(*fd);
		*fd = -1;
	}
}

void
SignalWatcher::ReadSignals()
{
	signalfd_siginfo info;
	// Non-blocking: the loop's other callbacks must not wait here.
	while (read(fSignalFd, &info, sizeof(info)) == (ssize_t)sizeof(info))
		fApplication.SendMessage(B_QUIT_REQUESTED);
}

void
SignalWatcher::ReadPipe()
{
	char bytes[64];
	for (;;) {
		const ssize_t got = read(fPipe[0], bytes, sizeof(bytes));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return;
		for (ssize_t i = 0; i < got; i++)
			fApplication.SendMessage(B_QUIT_REQUESTED);
	}
}

}  // namespace BPrivate
