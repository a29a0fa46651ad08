#include "PrivateSignalWatcher.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include <Message.h>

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

sigset_t
quit_signals()
{
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGINT);
	sigaddset(&signals, SIGTERM);
	sigaddset(&signals, SIGHUP);
	return signals;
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
	if (pipe2(fPipe, O_CLOEXEC) != 0) {
		fPipe[0] = fPipe[1] = -1;
		return B_NO_MORE_FDS;
	}
	// A signal storm must never block the handler on a full pipe.
	if (fcntl(fPipe[1], F_SETFL, O_NONBLOCK) != 0) {
		CloseAll();
		return B_ERROR;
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

	sigset_t signals = quit_signals();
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

	try {
		fThread = std::thread(&SignalWatcher::Watch, this);
	} catch (const std::system_error&) {
		Stop();
		return B_NO_MORE_THREADS;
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

	// Closing the write end tells the thread to end once it has read what
	// is left.
	if (fPipe[1] >= 0) {
		close(fPipe[1]);
		fPipe[1] = -1;
	}
	if (fThread.joinable())
		fThread.join();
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
SignalWatcher::Watch()
{
	for (;;) {
		pollfd fds[2] = {{fSignalFd, POLLIN, 0}, {fPipe[0], POLLIN, 0}};
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (fds[0].revents & POLLIN) {
			signalfd_siginfo info;
			if (read(fSignalFd, &info, sizeof(info)) == (ssize_t)sizeof(info))
				fApplication.SendMessage(B_QUIT_REQUESTED);
		}
		if (fds[1].revents & (POLLIN | POLLHUP)) {
			char byte = 0;
			ssize_t got = read(fPipe[0], &byte, 1);
			if (got == 1)
				fApplication.SendMessage(B_QUIT_REQUESTED);
			else if (got == 0 || errno != EINTR)
				return;
		}
	}
}

}  // namespace BPrivate
