// Private to the app kit: the state that a looper shares with the messengers
// and handler tokens that point at it. A looper's state outlives the looper,
// so a message posted to a looper that is gone fails instead of touching
// freed memory.
#ifndef PRIVATE_LOOPER_STATE_H
#define PRIVATE_LOOPER_STATE_H

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <Message.h>
#include <OS.h>

class BHandler;
class BLooper;
struct looper_state;

// Tells messengers whether a handler still exists and to which looper it
// belongs. `mutex` guards both fields; it is taken alone or after a looper
// state's mutex, never before one.
struct handler_token {
	explicit handler_token(BHandler* owner) : handler(owner) {}

	std::mutex mutex;
	BHandler* handler;                   // nullptr once the handler is destroyed
	std::weak_ptr<looper_state> looper;  // the looper it is attached to
};

struct queued_message {
	std::unique_ptr<BMessage> message;
	std::shared_ptr<handler_token> target;  // nullptr: the preferred handler
	bool endLoop = false;                   // Quit() from another thread; carries no message
};

struct looper_state {
	// Guards everything up to `handlers`. Held only for short bookkeeping,
	// never while a handler runs; the looper lock itself is the owner/count
	// pair below, waited for on `lockReleased`.
	std::mutex mutex;
	std::condition_variable queueChanged;
	std::condition_variable lockReleased;

	BLooper* looper = nullptr;  // nullptr once the looper is gone
	// Set once the loop has ended for good, before the looper is deleted:
	// from then on nothing can be posted and only the thread that is
	// deleting it may (re)lock it.
	bool closed = false;
	std::deque<queued_message> queue;
	thread_id owner = -1;
	int32 lockCount = 0;
	thread_id thread = -1;
	bool running = false;
	int32 priority = B_NORMAL_PRIORITY;

	// Guarded by the looper lock (owner/lockCount above).
	std::vector<BHandler*> handlers;
	BHandler* preferred = nullptr;
	BMessage* current = nullptr;
	bool endAfterDispatch = false;
};

namespace BPrivate {

// The looper lock on a state, usable after the looper is gone (it then
// fails). B_OK, B_TIMED_OUT, or B_BAD_VALUE when the looper is gone.
status_t lock_looper_state(looper_state& state, bigtime_t timeout);
void unlock_looper_state(looper_state& state);

// Queues a message at the looper; B_BAD_PORT_ID when it is gone.
status_t enqueue_message(looper_state& state, queued_message entry);

// Closes the looper (see `closed`) and destroys what was still queued.
void close_looper_state(looper_state& state);

}  // namespace BPrivate

#endif
