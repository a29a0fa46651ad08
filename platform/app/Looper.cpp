/*
 * Runs message loops and the recursive lock that serialises each looper's handlers. Posting copies
 * a message into the queue of a shared looper_state; the loop takes entries in order, locks the
 * looper, resolves the target through its token and dispatches. Two mutex levels are in play: the
 * state's mutex guards short bookkeeping, while the looper lock, built from owner and lockCount,
 * is held across handler code. The state is reference counted, so threads holding it can find out
 * that the looper has closed or gone. A loop ends through endAfterDispatch or through a queued end
 * request.
 */
#include <Looper.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include <Message.h>

#include "LooperAccess.h"
#include "PrivateApplication.h"
#include "PrivateLooperState.h"
#include "PrivateReplyTarget.h"
#include "PrivateThreads.h"

namespace {

// Every live looper, for LooperForThread. Lock order: this mutex, then a
// looper state's mutex.
std::mutex gLoopersMutex;
// Allocated and never freed, so loopers destroyed during static destruction can still remove
// themselves.
std::vector<std::weak_ptr<looper_state>>* gLoopers = new std::vector<std::weak_ptr<looper_state>>;

}  // namespace

namespace BPrivate {

// Takes the looper lock, recursively for the thread that owns it: a second call raises lockCount
// to 2 and needs two unlocks. The owner is tested before the closed flag, so it can still nest
// calls while the looper shuts down; other threads then get B_BAD_VALUE.
status_t
lock_looper_state(looper_state& state, bigtime_t timeout)
{
	thread_id me = find_thread(nullptr);
	std::unique_lock<std::mutex> lock(state.mutex);
	if (state.owner == me && state.lockCount > 0) {
		state.lockCount++;
		return B_OK;
	}
	if (state.looper == nullptr || state.closed)
		return B_BAD_VALUE;
	auto freeOrGone = [&] {
		return state.lockCount == 0 || state.looper == nullptr || state.closed;
	};
	// A negative timeout is clamped to 0, which makes the call a single try.
	if (timeout == B_INFINITE_TIMEOUT)
		state.lockReleased.wait(lock, freeOrGone);
	else if (!state.lockReleased.wait_for(lock,
				 std::chrono::microseconds(std::max<bigtime_t>(timeout, 0)), freeOrGone))
		return B_TIMED_OUT;
	// The wait also ends when the looper closes, so waking up does not yet mean that the lock is
	// free to take.
	if (state.looper == nullptr || state.closed)
		return B_BAD_VALUE;
	state.owner = me;
	state.lockCount = 1;
	return B_OK;
}

void
unlock_looper_state(looper_state& state)
{
	thread_id me = find_thread(nullptr);
	std::lock_guard<std::mutex> guard(state.mutex);
	// An unlock by a thread that is not the owner does nothing. Quit relies on this: it drops all
	// holds of its caller, whose later Unlock calls must be harmless.
	if (state.owner != me || state.lockCount == 0)
		return;
	if (--state.lockCount == 0) {
		state.owner = -1;
		state.lockReleased.notify_all();
	}
}

status_t
enqueue_message(looper_state& state, queued_message entry)
{
	std::unique_lock<std::mutex> lock(state.mutex);
	// On refusal the entry is destroyed with the parameter, so the caller has nothing to clean up.
	if (state.looper == nullptr || state.closed)
		return B_BAD_PORT_ID;
	state.queue.push_back(std::move(entry));
	state.queueChanged.notify_one();
	return B_OK;
}

void
close_looper_state(looper_state& state)
{
	std::deque<queued_message> dropped;
	{
		std::lock_guard<std::mutex> guard(state.mutex);
		state.closed = true;
		dropped.swap(state.queue);
		// Wakes the threads waiting for the looper lock so that they fail instead of waiting on. A
		// current owner keeps its hold.
		state.lockReleased.notify_all();
	}
	// Dropped messages are destroyed here, outside every lock: a sender
	// waiting for a reply to one of them is told B_NO_REPLY.
}

}  // namespace BPrivate

using namespace BPrivate;

BLooper::BLooper(const char* name, int32 priority, int32 /*portCapacity*/) :
	BHandler(name),
	fState(std::make_shared<looper_state>())
{
	// The queue has no fixed capacity, so posting never waits for room.
	fState->looper = this;
	fState->priority = priority;
	// The looper is its own first handler, so CountHandlers starts at 1.
	fState->handlers.push_back(this);
	LooperAccess::SetLooper(*this, this);
	{
		const std::shared_ptr<handler_token>& token = LooperAccess::Token(*this);
		std::lock_guard<std::mutex> guard(token->mutex);
		token->looper = fState;
	}
	std::lock_guard<std::mutex> guard(gLoopersMutex);
	gLoopers->push_back(fState);
}

BLooper::~BLooper()
{
	// LoopThreadEntry and Quit have already closed the state before deleting; closing again finds
	// an empty queue. A looper destroyed directly is closed here.
	close_looper_state(*fState);
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		// Others may still share the state; the null pointer tells them that the object is gone.
		fState->looper = nullptr;
		fState->owner = -1;
		fState->lockCount = 0;
		fState->running = false;
		fState->lockReleased.notify_all();
	}

	// Handlers are detached, not deleted. A next handler that points elsewhere is kept, and
	// clearing the token's looper makes later posts to that handler fail.
	for (BHandler* handler : fState->handlers) {
		LooperAccess::SetLooper(*handler, nullptr);
		if (LooperAccess::NextHandler(*handler) == this)
			LooperAccess::SetNextHandler(*handler, nullptr);
		const std::shared_ptr<handler_token>& token = LooperAccess::Token(*handler);
		std::lock_guard<std::mutex> guard(token->mutex);
		token->looper.reset();
	}
	fState->handlers.clear();
	fState->preferred = nullptr;

	std::lock_guard<std::mutex> guard(gLoopersMutex);
	gLoopers->erase(std::remove_if(gLoopers->begin(), gLoopers->end(),
						[&](const std::weak_ptr<looper_state>& entry) {
							std::shared_ptr<looper_state> live = entry.lock();
							// Expired entries are swept out along with this looper's own.
							return !live || live == fState;
						}),
		gLoopers->end());
}

status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return Post(&message, nullptr, nullptr);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	return Post(message, nullptr, nullptr);
}

status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return Post(&message, handler, replyTo);
}

status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	return Post(message, handler, replyTo);
}

status_t
BLooper::Post(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	queued_message entry;
	if (handler != nullptr) {
		const std::shared_ptr<handler_token>& token = LooperAccess::Token(*handler);
		std::lock_guard<std::mutex> guard(token->mutex);
		// The target must belong to this looper now; the loop checks again on delivery, since the
		// handler may be removed in between.
		if (token->looper.lock() != fState)
			return B_MISMATCHED_VALUES;
		entry.target = token;
	}
	// The queue owns a copy, so the caller keeps its message and may reuse it at once.
	entry.message = std::make_unique<BMessage>(*message);
	auto reply = std::make_shared<reply_target>();
	if (replyTo != nullptr)
		reply->replyTo = BMessenger(replyTo);
	else
		reply->replyTo = app_messenger();
	entry.message->fReplyTarget = reply;
	return enqueue_message(*fState, std::move(entry));
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		// On the loop thread Quit just sets a flag, so the looper is still valid when this
		// returns.
		if (QuitRequested())
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

BMessage*
BLooper::CurrentMessage() const
{
	return fState->current;
}

void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == nullptr || handler->Looper() != nullptr)
		return;
	LooperAccess::SetLooper(*handler, this);
	// Unhandled messages then travel on to the looper, unless the handler already has a next
	// handler of its own.
	if (LooperAccess::NextHandler(*handler) == nullptr)
		LooperAccess::SetNextHandler(*handler, this);
	{
		const std::shared_ptr<handler_token>& token = LooperAccess::Token(*handler);
		std::lock_guard<std::mutex> guard(token->mutex);
		token->looper = fState;
	}
	fState->handlers.push_back(handler);
}

bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == nullptr || handler == this || handler->Looper() != this)
		return false;
	auto& handlers = fState->handlers;
	handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
	LooperAccess::SetLooper(*handler, nullptr);
	if (LooperAccess::NextHandler(*handler) == this)
		LooperAccess::SetNextHandler(*handler, nullptr);
	if (fState->preferred == handler)
		fState->preferred = nullptr;
	const std::shared_ptr<handler_token>& token = LooperAccess::Token(*handler);
	std::lock_guard<std::mutex> guard(token->mutex);
	// Messages already queued for this handler now resolve to null and are dropped.
	token->looper.reset();
	return true;
}

int32
BLooper::CountHandlers() const
{
	return (int32)fState->handlers.size();
}

void
BLooper::SetPreferredHandler(BHandler* handler)
{
	if (handler != nullptr && handler->Looper() != this)
		return;
	fState->preferred = handler;
}

thread_id
BLooper::Run()
{
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		if (fState->running)
			return B_BAD_VALUE;
	}
	thread_id thread = spawn_thread(LoopThreadEntry, Name(), fState->priority, this);
	if (thread < 0)
		return thread;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		// Set before the thread is resumed, so a Quit or IsRunning right after Run already sees a
		// running looper.
		fState->thread = thread;
		fState->running = true;
	}
	status_t status = resume_thread(thread);
	if (status != B_OK)
		return status;
	return thread;
}

status_t
BLooper::LoopThreadEntry(void* data)
{
	BLooper* looper = static_cast<BLooper*>(data);
	// This reference keeps the state alive past the deletion of the looper below.
	std::shared_ptr<looper_state> state = looper->fState;
	lock_looper_state(*state, B_INFINITE_TIMEOUT);
	looper->RunLoopOnCurrentThread();

	// A looper that ended itself is deleted here and nobody waits for its
	// thread; Quit() from another thread waits for it with wait_for_thread.
	// The loop returned with the lock held, which guards endAfterDispatch.
	if (state->endAfterDispatch)
		detach_current_thread();
	close_looper_state(*state);
	delete looper;
	return B_OK;
}

void
BLooper::RunLoopOnCurrentThread()
{
	std::shared_ptr<looper_state> state = fState;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		// Run has already recorded this for a spawned thread; an application, which loops on its
		// caller's thread, is recorded only here.
		state->thread = find_thread(nullptr);
		state->running = true;
	}
	// The caller holds the lock here, once.
	state->endAfterDispatch = false;
	LoopStarting();
	// A Quit inside LoopStarting sets the flag. The loop below is then skipped with the lock still
	// held, as on its other exits.
	if (!state->endAfterDispatch)
		unlock_looper_state(*state);

	while (!state->endAfterDispatch) {
		queued_message entry;
		{
			std::unique_lock<std::mutex> lock(state->mutex);
			// Waits on the state's mutex without the looper lock, so other threads can lock the
			// looper while it is idle. The mutex must be released before lock_looper_state, which
			// takes it again.
			state->queueChanged.wait(lock, [&] { return !state->queue.empty(); });
			entry = std::move(state->queue.front());
			state->queue.pop_front();
		}
		lock_looper_state(*state, B_INFINITE_TIMEOUT);
		// Leaves with the lock held. With A, end, B queued, A is dispatched first and B stays in
		// the queue until the state is closed.
		if (entry.endLoop)
			break;
		if (!state->endAfterDispatch) {
			// Resolved after locking, because the handler may have been removed while this thread
			// waited for the lock.
			BHandler* handler = ResolveTarget(entry);
			if (handler != nullptr) {
				// The entry owns the message, so CurrentMessage is valid only during the dispatch.
				state->current = entry.message.get();
				DispatchMessage(entry.message.get(), handler);
				state->current = nullptr;
			}
		}
		if (state->endAfterDispatch)
			break;
		unlock_looper_state(*state);
	}
	LoopEnded();
	std::lock_guard<std::mutex> guard(state->mutex);
	state->running = false;
}

BHandler*
BLooper::ResolveTarget(const queued_message& entry) const
{
	// Only messages posted without a handler go to the preferred one. A message whose handler has
	// died still carries its token and is dropped below, not redirected.
	if (!entry.target)
		return fState->preferred != nullptr ? fState->preferred : const_cast<BLooper*>(this);
	std::lock_guard<std::mutex> guard(entry.target->mutex);
	// A handler that was removed or destroyed after the message was queued
	// does not get it.
	if (entry.target->handler == nullptr || entry.target->looper.lock() != fState)
		return nullptr;
	return entry.target->handler;
}

// Ends the looper in one of three ways: on the loop thread it sets a flag and LoopThreadEntry
// deletes the object later; a looper that is not running is deleted here; otherwise an end request
// is queued and the caller waits. After a call from outside the loop thread the pointer must not
// be used.
void
BLooper::Quit()
{
	std::shared_ptr<looper_state> state = fState;
	thread_id me = find_thread(nullptr);
	thread_id loopThread;
	bool running;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		loopThread = state->thread;
		running = state->running;
	}

	if (running && loopThread == me) {
		state->endAfterDispatch = true;
		return;
	}

	if (!running) {
		if (lock_looper_state(*state, B_INFINITE_TIMEOUT) == B_OK) {
			close_looper_state(*state);
			delete this;
		}
		return;
	}

	// Give up every hold this thread has on the lock, or the loop could
	// never reach the end request.
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		if (state->owner == me) {
			// All nested holds go at once: a lockCount of 3 drops straight to 0.
			state->owner = -1;
			state->lockCount = 0;
			state->lockReleased.notify_all();
		}
	}
	queued_message end;
	end.endLoop = true;
	// Uses only the local state and thread id, since the loop thread may delete this object as
	// soon as the request is queued.
	if (enqueue_message(*state, std::move(end)) == B_OK)
		wait_for_thread(loopThread, nullptr);
}

bool
BLooper::QuitRequested()
{
	return true;
}

thread_id
BLooper::Thread() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->running ? fState->thread : B_ERROR;
}

bool
BLooper::IsRunning() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->running;
}

bool
BLooper::Lock()
{
	return lock_looper_state(*fState, B_INFINITE_TIMEOUT) == B_OK;
}

void
BLooper::Unlock()
{
	unlock_looper_state(*fState);
}

bool
BLooper::IsLocked() const
{
	thread_id me = find_thread(nullptr);
	std::lock_guard<std::mutex> guard(fState->mutex);
	// True only when the calling thread is the owner; a lock held by another thread gives false.
	return fState->owner == me && fState->lockCount > 0;
}

status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	return lock_looper_state(*fState, timeout);
}

thread_id
BLooper::LockingThread() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->owner;
}

int32
BLooper::CountLocks() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->lockCount;
}

bool
BLooper::QueueIsEmpty() const
{
	// The queue's own short bookkeeping lock; taking it under the looper's
	// lock is what posting does too.
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->queue.empty();
}

BLooper*
BLooper::LooperForThread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(gLoopersMutex);
	for (const std::weak_ptr<looper_state>& entry : *gLoopers) {
		std::shared_ptr<looper_state> state = entry.lock();
		if (!state)
			continue;
		std::lock_guard<std::mutex> stateGuard(state->mutex);
		// Thread ids are compared only for running loopers, as an ended loop leaves its old id in
		// the state. The returned pointer is not protected by any lock.
		if (state->looper != nullptr && state->running && state->thread == thread)
			return state->looper;
	}
	return nullptr;
}

void
BLooper::LoopStarting()
{
}

void
BLooper::LoopEnded()
{
}

// #pragma mark - LooperAccess

namespace BPrivate {

// These accessors open private members of handlers and loopers to code outside the classes. They
// take no lock themselves, so the caller must hold whatever the field needs.
const std::shared_ptr<handler_token>&
LooperAccess::Token(const BHandler& handler)
{
	return handler.fToken;
}

void
LooperAccess::SetLooper(BHandler& handler, BLooper* looper)
{
	handler.fLooper = looper;
}

BHandler*
LooperAccess::NextHandler(const BHandler& handler)
{
	return handler.fNextHandler;
}

void
LooperAccess::SetNextHandler(BHandler& handler, BHandler* next)
{
	handler.fNextHandler = next;
}

const std::shared_ptr<looper_state>&
LooperAccess::State(const BLooper& looper)
{
	return looper.fState;
}

void
LooperAccess::RunLoopOnCurrentThread(BLooper& looper)
{
	looper.RunLoopOnCurrentThread();
}

bool
LooperAccess::QueueIsEmpty(const BLooper& looper)
{
	return looper.QueueIsEmpty();
}

}  // namespace BPrivate
