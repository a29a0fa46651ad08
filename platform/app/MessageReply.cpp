// The reply side of BMessage: where a reply to a received message goes.
#include <Message.h>

#include <Messenger.h>

#include "PrivateReplyTarget.h"

reply_target::~reply_target()
{
	if (!waiter)
		return;
	{
		std::lock_guard<std::mutex> guard(waiter->mutex);
		if (waiter->done)
			return;
		waiter->reply = BMessage(B_NO_REPLY);
		waiter->done = true;
		waiter->arrived.notify_all();
	}
	if (waiter->notify)
		waiter->notify();
}

void
BPrivate::ReplyTargets::Await(BMessage& message, std::shared_ptr<reply_waiter> waiter)
{
	auto target = std::make_shared<reply_target>();
	target->waiter = std::move(waiter);
	message.fReplyTarget = std::move(target);
}

status_t
BMessage::SendReply(uint32 command)
{
	BMessage reply(command);
	return SendReply(&reply);
}

status_t
BMessage::SendReply(BMessage* reply)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	// Only the app kit fills fReplyTarget, always with a reply_target.
	reply_target* target = static_cast<reply_target*>(fReplyTarget.get());
	if (target == nullptr)
		return B_BAD_REPLY;
	if (target->waiter) {
		{
			std::lock_guard<std::mutex> guard(target->waiter->mutex);
			if (target->waiter->done)
				return B_DUPLICATE_REPLY;
			target->waiter->reply = *reply;
			target->waiter->done = true;
			target->waiter->arrived.notify_all();
		}
		if (target->waiter->notify)
			target->waiter->notify();
		return B_OK;
	}
	if (!target->replyTo.IsValid())
		return B_BAD_REPLY;
	return target->replyTo.SendMessage(reply);
}

bool
BMessage::IsSourceWaiting() const
{
	// Only the app kit fills fReplyTarget, always with a reply_target.
	reply_target* target = static_cast<reply_target*>(fReplyTarget.get());
	if (target == nullptr || !target->waiter)
		return false;
	std::lock_guard<std::mutex> guard(target->waiter->mutex);
	return !target->waiter->done;
}
