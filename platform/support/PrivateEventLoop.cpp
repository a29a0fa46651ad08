#include "PrivateEventLoop.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <system_error>
#include <vector>

#include "PrivateMonotonicTime.h"

namespace BPrivate {

namespace {

constexpr short kFinalEvents = POLLHUP | POLLERR | POLLNVAL;

int
poll_timeout(bigtime_t first, bigtime_t now)
{
	if (first == EventLoop::kNoDeadline)
		return -1;
	const bigtime_t left = first - now;
	if (left <= 0)
		return 0;
	// Rounded up: a poll that returned a little early would only turn once
	// more without anything to do.
	const bigtime_t milliseconds = (left + 999) / 1000;
	return milliseconds > INT_MAX ? INT_MAX : int(milliseconds);
}

}  // namespace

EventLoop::EventLoop() = default;

EventLoop::~EventLoop()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fQuit = true;
	}
	if (fThread.joinable()) {
		Wake();
		fThread.join();
	}
	if (fWakeFd >= 0)
		::close(fWakeFd);
}

EventLoop&
EventLoop::Default()
{
	// Never destroyed: watchers held by other static objects remove their
	// registrations from exit-time destructors, in an order no one sets.
	static EventLoop* loop = new EventLoop;
	return *loop;
}

status_t
EventLoop::Add(int fd, short events, Callback callback, Handle* handle, bigtime_t deadline)
{
	if (handle == nullptr || !callback)
		return B_BAD_VALUE;
	{
		std::lock_guard<std::mutex> guard(fLock);
		const status_t started = StartLocked();
		if (started != B_OK)
			return started;
		auto registration = std::make_shared<Registration>();
		registration->fd = fd;
		registration->events = events;
		registration->deadline = deadline;
		registration->callback = std::move(callback);
		*handle = fNextHandle++;
		fRegistrations.emplace(*handle, std::move(registration));
	}
	Wake();
	return B_OK;
}

status_t
EventLoop::Modify(Handle handle, short events, bigtime_t deadline)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fRegistrations.find(handle);
		if (found == fRegistrations.end())
			return B_BAD_VALUE;
		found->second->events = events;
		found->second->deadline = deadline;
	}
	Wake();
	return B_OK;
}

status_t
EventLoop::SetDeadline(Handle handle, bigtime_t deadline)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fRegistrations.find(handle);
		if (found == fRegistrations.end())
			return B_BAD_VALUE;
		found->second->deadline = deadline;
	}
	Wake();
	return B_OK;
}

void
EventLoop::Remove(Handle handle)
{
	if (handle == 0)
		return;
	std::unique_lock<std::mutex> guard(fLock);
	const bool removed = fRegistrations.erase(handle) != 0;
	if (std::this_thread::get_id() == fThreadId || (!removed && fRunning != handle))
		return;
	// Waits for a call in progress only, which never waits for us: the
	// lock is not held while a callback runs.
	fCallbackDone.wait(guard, [&] { return fRunning != handle; });
	guard.unlock();
	// So that the loop lets go of the descriptor at once instead of at its
	// next wake-up.
	Wake();
}

bool
EventLoop::IsLoopThread() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return std::this_thread::get_id() == fThreadId;
}

status_t
EventLoop::StartLocked()
{
	if (fThread.joinable())
		return B_OK;
	if (fWakeFd < 0) {
		fWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
		if (fWakeFd < 0)
			return B_NO_MORE_FDS;
	}
	// The thread starts with every signal blocked, so process signals such
	// as SIGTERM always reach the threads that wait for them.
	sigset_t all, previous;
	sigfillset(&all);
	const int masked = pthread_sigmask(SIG_SETMASK, &all, &previous);
	status_t status = B_OK;
	try {
		fThread = std::thread(&EventLoop::Run, this);
		fThreadId = fThread.get_id();
	} catch (const std::system_error&) {
		status = B_NO_MORE_THREADS;
	}
	if (masked == 0)
		(void)pthread_sigmask(SIG_SETMASK, &previous, nullptr);
	return status;
}

void
EventLoop::Wake()
{
	if (IsLoopThread())
		return;
	const uint64_t one = 1;
	// A full counter (never reached) still leaves the loop readable.
	while (::write(fWakeFd, &one, sizeof(one)) < 0 && errno == EINTR) {
	}
}

void
EventLoop::Run()
{
	(void)pthread_setname_np(pthread_self(), "event loop");
	std::vector<pollfd> entries;
	std::vector<Handle> handles;
	for (;;) {
		bigtime_t first = kNoDeadline;
		entries.clear();
		handles.clear();
		entries.push_back({fWakeFd, POLLIN, 0});
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (fQuit)
				return;
			for (const auto& [handle, registration] : fRegistrations) {
				// A negative descriptor is left out by poll().
				const int fd = registration->events != 0 ? registration->fd : -1;
				entries.push_back({fd, registration->events, 0});
				handles.push_back(handle);
				if (registration->deadline < first)
					first = registration->deadline;
			}
		}

		const int ready = ::poll(entries.data(), entries.size(),
			poll_timeout(first, first == kNoDeadline ? 0 : monotonic_time()));
		if (ready < 0 && errno != EINTR && errno != ENOMEM)
			return;
		if ((entries[0].revents & POLLIN) != 0) {
			// Non-blocking; a failed read only means one more turn.
			uint64_t count;
			if (::read(fWakeFd, &count, sizeof(count)) < 0)
				count = 0;
		}
		const bigtime_t now = first == kNoDeadline ? 0 : monotonic_time();
		for (size_t i = 0; i < handles.size(); i++)
			Dispatch(handles[i], ready > 0 ? entries[i + 1].revents : 0, now);
	}
}

void
EventLoop::Dispatch(Handle handle, short revents, bigtime_t now)
{
	std::shared_ptr<Registration> registration;
	int events = revents;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fRegistrations.find(handle);
		if (found == fRegistrations.end())
			return;
		registration = found->second;
		if (registration->deadline != kNoDeadline && registration->deadline <= now) {
			registration->deadline = kNoDeadline;
			events |= kDeadlinePassed;
		}
		if (events == 0)
			return;
		// Reported once: a hung-up descriptor stays readable for poll().
		if ((revents & kFinalEvents) != 0)
			registration->events = 0;
		fRunning = handle;
	}
	registration->callback(events);
	// A registration removed meanwhile goes here, on this thread, before
	// Remove returns; its callback's captures must not outlive the caller.
	registration.reset();
	{
		std::lock_guard<std::mutex> guard(fLock);
		fRunning = 0;
	}
	fCallbackDone.notify_all();
}

}  // namespace BPrivate
