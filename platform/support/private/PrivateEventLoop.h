// Platform-internal: one thread that waits, in one poll(), on every
// descriptor the platform's watchers register (the quit signals, the
// roster's socket, the kernel's routing messages), plus an eventfd that
// wakes it when the set changes. Callbacks run on that thread, one at a
// time, so they must not block: they read what is ready and post.
//
// Lifetime rules:
// - Add and Modify work from any thread, callbacks included; the change
//   holds from the loop's next turn.
// - After Remove returns on another thread, the callback is not running and
//   never runs again, and the loop no longer polls the descriptor: the
//   caller may close it and free whatever the callback uses. A callback that
//   is running when Remove is called finishes first, and Remove waits for
//   it (also when the callback has already removed itself), so Remove must
//   never be called with a lock the callback takes.
// - Remove on the loop's thread (from any callback, its own included) never
//   waits: the callback never runs again once its current call returns.
// - A descriptor is removed before it is closed.
// - A hang-up, an error or an invalid descriptor is reported once: the loop
//   then stops polling that descriptor until Modify asks for events again,
//   so a callback that leaves it registered never makes the loop spin.
// - Each registration may carry a deadline (monotonic_time); when it passes,
//   the callback is called with kDeadlinePassed and the deadline is cleared.
//
// Default() is the process's loop: its thread starts with the first Add,
// with every signal blocked, and it is never destroyed, so registrations
// removed from exit-time destructors find it in place; at process end the
// thread, blocked in poll(), ends with the process. Other instances (tests)
// stop and join their thread when destroyed, never from their own thread.
#ifndef PRIVATE_EVENT_LOOP_H
#define PRIVATE_EVENT_LOOP_H

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <SupportDefs.h>

namespace BPrivate {

class EventLoop {
public:
	// `events` holds the poll() revents, and kDeadlinePassed when the
	// registration's deadline has passed (with or without revents).
	using Callback = std::function<void(int events)>;
	using Handle = uint64;

	static constexpr int kDeadlinePassed = 1 << 16;
	static constexpr bigtime_t kNoDeadline = B_INFINITE_TIMEOUT;

	EventLoop();
	~EventLoop();
	EventLoop(const EventLoop&) = delete;
	EventLoop& operator=(const EventLoop&) = delete;

	static EventLoop& Default();

	// Polls `fd` for `events` (POLLIN, POLLOUT; 0 for a deadline alone).
	// B_NO_MORE_FDS or B_NO_MORE_THREADS when the loop could not start.
	status_t Add(int fd, short events, Callback callback, Handle* handle,
		bigtime_t deadline = kNoDeadline);
	// B_BAD_VALUE for a handle that is not registered.
	status_t Modify(Handle handle, short events, bigtime_t deadline);
	status_t SetDeadline(Handle handle, bigtime_t deadline);
	// Removing a handle that is not registered (0, or removed) does nothing.
	void Remove(Handle handle);

	bool IsLoopThread() const;

private:
	struct Registration {
		int fd;
		short events;
		bigtime_t deadline;
		Callback callback;
	};

	status_t StartLocked();
	void Wake();
	void Run();
	// Runs one registration's callback unless it was removed meanwhile.
	void Dispatch(Handle handle, short revents, bigtime_t now);

	// Guards everything below; never held while a callback runs, so that
	// callbacks may add, modify and remove.
	mutable std::mutex fLock;
	// Signalled when a callback returns, for Remove waiting on it.
	std::condition_variable fCallbackDone;
	std::map<Handle, std::shared_ptr<Registration>> fRegistrations;
	Handle fNextHandle = 1;
	Handle fRunning = 0;
	int fWakeFd = -1;
	bool fQuit = false;
	std::thread fThread;
	std::thread::id fThreadId;
};

}  // namespace BPrivate

#endif
