// Private to the app kit: where the reply to a message goes. A message sent
// through a messenger carries one (BMessage::fReplyTarget); copies of the
// message share it. When the sender waits for a reply and the last copy of
// the message dies without one, the sender gets B_NO_REPLY.
#ifndef PRIVATE_REPLY_TARGET_H
#define PRIVATE_REPLY_TARGET_H

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <Message.h>
#include <Messenger.h>

struct reply_waiter {
	std::mutex mutex;
	std::condition_variable arrived;
	bool done = false;  // guarded by mutex, as is reply
	BMessage reply;
	// Called once done is set, with mutex released: a waiter that cannot
	// block on the condition (the roster's server, which polls) is told.
	std::function<void()> notify;
};

struct reply_target {
	~reply_target();

	BMessenger replyTo;                    // asynchronous replies
	std::shared_ptr<reply_waiter> waiter;  // a sender blocked in SendMessage
};

namespace BPrivate {

// For the roster's server, which posts a message from another process with
// a waiter of its own.
class ReplyTargets {
public:
	// The message's reply goes to waiter (B_NO_REPLY when it dies without).
	static void Await(BMessage& message, std::shared_ptr<reply_waiter> waiter);
};

}  // namespace BPrivate

#endif
