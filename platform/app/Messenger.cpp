/*
 * Addresses a looper or handler in this process, or an application in another one, and sends it
 * messages. The constructors build a shared target, and a messenger without one is invalid. Local
 * operations first turn the target's weak reference into a live looper state through
 * check_local_target, then lock the looper or queue a copy of the message; remote sends go to
 * RosterClient. The queued copy carries a reply target, holding either a messenger to answer to or
 * a waiter on which the synchronous SendMessage blocks.
 */
#include <Messenger.h>

#include <chrono>
#include <string>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "LooperAccess.h"
#include "PrivateApplication.h"
#include "PrivateLooperState.h"
#include "PrivateReplyTarget.h"
#include "PrivateRosterClient.h"

// What a messenger points at; never changed after construction, so copies
// share it freely.
struct messenger_target {
	// Weak, so a messenger that is kept around does not keep the looper's state alive.
	std::weak_ptr<looper_state> looper;
	std::shared_ptr<handler_token> handler;  // nullptr: the looper's preferred handler
	std::string remoteSignature;             // set for an application in another process
};

using namespace BPrivate;

namespace {

// B_OK when the target can take a message; B_BAD_PORT_ID when its looper
// is gone, B_BAD_HANDLER when the handler is gone or left that looper.
status_t
check_local_target(const messenger_target& target, std::shared_ptr<looper_state>* stateOut)
{
	std::shared_ptr<looper_state> state = target.looper.lock();
	if (!state)
		return B_BAD_PORT_ID;
	{
		// Released before the handler's mutex is taken, so this function never holds both. The
		// answer is a snapshot: the looper may close right after, which is why senders also return
		// the status of enqueue_message.
		std::lock_guard<std::mutex> guard(state->mutex);
		if (state->looper == nullptr || state->closed)
			return B_BAD_PORT_ID;
	}
	if (target.handler) {
		std::lock_guard<std::mutex> guard(target.handler->mutex);
		// A handler that has moved to another looper counts as gone, even though it still exists.
		if (target.handler->handler == nullptr || target.handler->looper.lock() != state)
			return B_BAD_HANDLER;
	}
	// Gives the caller a strong reference, so the state outlives the check.
	if (stateOut != nullptr)
		*stateOut = state;
	return B_OK;
}

}  // namespace

BMessenger::BMessenger()
{
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
	status_t status = B_OK;
	if (handler == nullptr && looper == nullptr) {
		status = B_BAD_VALUE;
	} else if (handler == nullptr) {
		auto target = std::make_shared<messenger_target>();
		target->looper = BPrivate::LooperAccess::State(*looper);
		fTarget = target;
	} else {
		std::shared_ptr<looper_state> state;
		{
			const std::shared_ptr<handler_token>& token = BPrivate::LooperAccess::Token(*handler);
			std::lock_guard<std::mutex> guard(token->mutex);
			state = token->looper.lock();
		}
		// A handler that belongs to no looper cannot be addressed. If the caller also named a
		// looper, it must be the one the handler belongs to.
		if (!state)
			status = B_BAD_HANDLER;
		else if (looper != nullptr && BPrivate::LooperAccess::State(*looper) != state)
			status = B_MISMATCHED_VALUES;
		else {
			auto target = std::make_shared<messenger_target>();
			target->looper = state;
			target->handler = BPrivate::LooperAccess::Token(*handler);
			fTarget = target;
		}
	}
	if (result != nullptr)
		*result = status;
}

// Looks in this process first and asks the roster only then, so an application found here gets a
// local target. The team is ignored. A signature that is running nowhere gives B_BAD_VALUE and no
// target.
BMessenger::BMessenger(const char* signature, team_id /*team*/, status_t* result)
{
	status_t status = B_OK;
	if (signature == nullptr || signature[0] == '\0') {
		status = B_BAD_VALUE;
	} else if (std::shared_ptr<looper_state> state = app_state_for_signature(signature)) {
		auto target = std::make_shared<messenger_target>();
		target->looper = state;
		fTarget = target;
	} else if (RosterClient::IsRunning(signature)) {
		auto target = std::make_shared<messenger_target>();
		target->remoteSignature = signature;
		fTarget = target;
	} else {
		status = B_BAD_VALUE;
	}
	if (result != nullptr)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other) = default;
BMessenger& BMessenger::operator=(const BMessenger& other) = default;
BMessenger::~BMessenger() = default;

bool
BMessenger::IsValid() const
{
	if (!fTarget)
		return false;
	if (!fTarget->remoteSignature.empty())
		return RosterClient::IsRunning(fTarget->remoteSignature.c_str());
	return check_local_target(*fTarget, nullptr) == B_OK;
}

bool
BMessenger::IsTargetLocal() const
{
	// Tells only which kind of target this is; it stays true after the looper has gone.
	return fTarget && fTarget->remoteSignature.empty();
}

// A looper with a null handler means the looper's preferred handler. Both are null for a remote,
// missing or vanished target. No lock is held on return.
BHandler*
BMessenger::Target(BLooper** looperOut) const
{
	BLooper* looper = nullptr;
	BHandler* handler = nullptr;
	std::shared_ptr<looper_state> state;
	if (fTarget && fTarget->remoteSignature.empty()
		&& check_local_target(*fTarget, &state) == B_OK) {
		{
			std::lock_guard<std::mutex> guard(state->mutex);
			looper = state->looper;
		}
		if (fTarget->handler) {
			std::lock_guard<std::mutex> guard(fTarget->handler->mutex);
			handler = fTarget->handler->handler;
		}
	}
	if (looperOut != nullptr)
		*looperOut = looper;
	return handler;
}

bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	if (!fTarget || !fTarget->remoteSignature.empty())
		return B_BAD_VALUE;
	std::shared_ptr<looper_state> state;
	status_t status = check_local_target(*fTarget, &state);
	if (status != B_OK)
		return status;
	// The local strong reference keeps the state alive during the wait, even if the looper is
	// deleted meanwhile.
	return lock_looper_state(*state, timeout);
}

status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
	BMessenger replyMessenger;
	// Without a handler, or with one that has no looper, this messenger has no target, and the
	// overload below falls back to the application's messenger.
	if (replyTo != nullptr)
		replyMessenger = BMessenger(replyTo);
	return SendMessage(message, replyMessenger, timeout);
}

status_t
BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (!fTarget)
		return B_BAD_PORT_ID;
	if (!fTarget->remoteSignature.empty())
		return RosterClient::Deliver(fTarget->remoteSignature.c_str(), *message, timeout);

	std::shared_ptr<looper_state> state;
	status_t status = check_local_target(*fTarget, &state);
	if (status != B_OK)
		return status;

	// The queue has no fixed capacity, so there is never a wait for room and
	// the timeout has nothing to bound.
	queued_message entry;
	entry.target = fTarget->handler;
	// The queue owns a copy, so the caller keeps its message. The reply address is set on the copy
	// alone.
	entry.message = std::make_unique<BMessage>(*message);
	auto reply = std::make_shared<reply_target>();
	reply->replyTo = replyTo.fTarget ? replyTo : app_messenger();
	entry.message->fReplyTarget = reply;
	return enqueue_message(*state, std::move(entry));
}

status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
	bigtime_t replyTimeout) const
{
	if (message == nullptr || reply == nullptr)
		return B_BAD_VALUE;
	if (!fTarget)
		return B_BAD_PORT_ID;
	if (!fTarget->remoteSignature.empty())
		return RosterClient::Ask(fTarget->remoteSignature.c_str(), *message, reply, deliveryTimeout,
			replyTimeout);

	std::shared_ptr<looper_state> state;
	status_t status = check_local_target(*fTarget, &state);
	if (status != B_OK)
		return status;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		// The looper would wait for itself.
		if (state->running && state->thread == find_thread(nullptr))
			return B_MESSAGE_TO_SELF;
	}

	// Shared with the queued message, so a reply that comes after a timeout still finds a live
	// waiter.
	auto waiter = std::make_shared<reply_waiter>();
	{
		// This scope must end before the wait. It drops the local reference to the reply target,
		// whose destructor answers B_NO_REPLY once the message is deleted unanswered. Held any
		// longer, it would keep that destructor from running and an infinite wait might never end.
		queued_message entry;
		entry.target = fTarget->handler;
		entry.message = std::make_unique<BMessage>(*message);
		auto target = std::make_shared<reply_target>();
		target->waiter = waiter;
		entry.message->fReplyTarget = target;
		status = enqueue_message(*state, std::move(entry));
		if (status != B_OK)
			return status;
	}

	std::unique_lock<std::mutex> lock(waiter->mutex);
	// Testing done under the waiter's mutex catches a reply that arrived before the wait began,
	// and ignores spurious wakeups.
	auto arrived = [&] { return waiter->done; };
	if (replyTimeout == B_INFINITE_TIMEOUT)
		waiter->arrived.wait(lock, arrived);
	else if (!waiter->arrived.wait_for(lock,
				 std::chrono::microseconds(replyTimeout < 0 ? 0 : replyTimeout), arrived))
		return B_TIMED_OUT;
	*reply = waiter->reply;
	// Also reached when the message was deleted unanswered; the reply's what is then B_NO_REPLY.
	return B_OK;
}

bool
BMessenger::operator==(const BMessenger& other) const
{
	if (fTarget == other.fTarget)
		return true;
	if (!fTarget || !other.fTarget)
		return false;
	if (fTarget->remoteSignature != other.fTarget->remoteSignature)
		return false;
	// Compares which state is owned, not the pointers, so it still works after the loopers are
	// gone. Locking would give null for two different dead loopers and make them look equal.
	// Remote targets have empty references and differ only by signature.
	return !fTarget->looper.owner_before(other.fTarget->looper)
		&& !other.fTarget->looper.owner_before(fTarget->looper)
		&& fTarget->handler == other.fTarget->handler;
}
