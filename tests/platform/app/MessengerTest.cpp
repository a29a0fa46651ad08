/*
 * Sends messages between loopers that run on their own threads and checks what comes back:
 * replies, error codes and the order of arrival. The loopers write what they see into waitable
 * logs, and a test waits for a count before it reads the values, because an asynchronous send
 * returns before the message is handled. Loopers are created with new and ended with quit_looper,
 * not deleted. The last test drives the same delivery through an invoker, which keeps a message
 * and a target of its own.
 */
#include <gtest/gtest.h>

#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "QuitLooper.h"
#include "WaitableLog.h"

namespace {

constexpr uint32 kPing = 'PING';
constexpr uint32 kPong = 'PONG';
constexpr uint32 kSilent = 'SILN';

// Answers kPing with kPong; records every message and whether its sender
// waited for the answer.
class Responder : public BLooper {
public:
	Responder() : BLooper("responder") {}

	void MessageReceived(BMessage* message) override
	{
		// Logged before any reply goes out, so these entries exist by the time a synchronous
		// sender wakes up.
		received.Add(message->what);
		senderWaiting.Add(message->IsSourceWaiting());
		if (message->what == kPing) {
			// Replies twice on purpose: the first must succeed and the second must be turned down
			// as a duplicate.
			replyStatus.Add(message->SendReply(kPong));
			replyStatus.Add(message->SendReply(kPong));
		}
	}

	WaitableLog<uint32> received;
	WaitableLog<bool> senderWaiting;
	WaitableLog<status_t> replyStatus;
};

class Collector : public BLooper {
public:
	Collector() : BLooper("collector") {}
	void MessageReceived(BMessage* message) override { received.Add(message->what); }
	WaitableLog<uint32> received;
};

}  // namespace

TEST(MessengerTest, SynchronousSendGetsTheReplyOrNoReply)
{
	auto* responder = new Responder;
	responder->Run();
	BMessenger messenger(responder);

	BMessage ping(kPing);
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&ping, &reply), B_OK);
	EXPECT_EQ(reply.what, kPong);
	// The first reply already releases the sender, while the looper may still be busy with the
	// second. Without the wait the log could hold one entry only.
	ASSERT_TRUE(responder->replyStatus.WaitForCount(2));
	EXPECT_EQ(responder->replyStatus.Values(), (std::vector<status_t>{B_OK, B_DUPLICATE_REPLY}));

	BMessage silent(kSilent);
	// A message that is handled without an answer still counts as sent. The sender is released
	// with B_NO_REPLY in the reply instead of waiting forever, and the old kPong is overwritten.
	ASSERT_EQ(messenger.SendMessage(&silent, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);

	// An asynchronous send leaves nobody waiting.
	ASSERT_EQ(messenger.SendMessage(kSilent), B_OK);
	ASSERT_TRUE(responder->senderWaiting.WaitForCount(3));
	EXPECT_EQ(responder->senderWaiting.Values(), (std::vector<bool>{true, true, false}));
	quit_looper(responder);
}

TEST(MessengerTest, AsynchronousReplyGoesToTheReplyHandler)
{
	auto* responder = new Responder;
	auto* collector = new Collector;
	responder->Run();
	collector->Run();

	BMessage ping(kPing);
	// The second argument is a handler here, not a reply message, so the call does not wait and
	// the answer arrives at the collector as an ordinary message.
	ASSERT_EQ(BMessenger(responder).SendMessage(&ping, collector), B_OK);
	ASSERT_TRUE(collector->received.WaitForCount(1));
	EXPECT_EQ(collector->received.Values()[0], kPong);
	quit_looper(responder);
	quit_looper(collector);
}

TEST(MessengerTest, MessengerWithoutATargetSendsNothing)
{
	BMessenger empty;
	EXPECT_FALSE(empty.IsValid());
	EXPECT_EQ(empty.SendMessage(kPing), B_BAD_PORT_ID);
	BMessage reply;
	BMessage ping(kPing);
	EXPECT_EQ(empty.SendMessage(&ping, &reply), B_BAD_PORT_ID);
	// A null message is reported as such even though the target is invalid too.
	EXPECT_EQ(empty.SendMessage(static_cast<BMessage*>(nullptr)), B_BAD_VALUE);

	status_t status = B_OK;
	// A handler that belongs to no looper has no thread to receive for it, so it cannot be a
	// target.
	BHandler loose("loose");
	BMessenger toLoose(&loose, nullptr, &status);
	EXPECT_EQ(status, B_BAD_HANDLER);
	EXPECT_FALSE(toLoose.IsValid());

	BMessenger toNothing(static_cast<BHandler*>(nullptr), nullptr, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_FALSE(toNothing.IsValid());

	// Neither looper is running, which is enough here: the handler given is a looper itself and
	// does not belong to the other one.
	auto* one = new Collector;
	auto* other = new Collector;
	BMessenger toMismatched(one, other, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	EXPECT_FALSE(toMismatched.IsValid());
	quit_looper(one);
	quit_looper(other);
}

TEST(MessengerTest, SynchronousSendToOwnLooperIsRefused)
{
	struct SelfCaller : public BLooper {
		void MessageReceived(BMessage* message) override
		{
			if (message->what != kPing)
				return;
			BMessage reply;
			BMessage inner(kSilent);
			// The looper's thread would wait for an answer that only this same thread could give,
			// so the send must fail at once instead of hanging.
			result.Add(BMessenger(this).SendMessage(&inner, &reply));
		}
		WaitableLog<status_t> result;
	};
	auto* looper = new SelfCaller;
	looper->Run();
	looper->PostMessage(kPing);
	ASSERT_TRUE(looper->result.WaitForCount(1));
	EXPECT_EQ(looper->result.Values()[0], B_MESSAGE_TO_SELF);
	quit_looper(looper);
}

TEST(InvokerTest, InvokeSendsACopyOfItsMessageToTheTarget)
{
	auto* collector = new Collector;
	collector->Run();

	// The invoker takes over the message made with new, so the test does not delete it.
	BInvoker invoker(new BMessage('INV1'), collector);
	EXPECT_EQ(invoker.Command(), (uint32)'INV1');
	EXPECT_TRUE(invoker.IsTargetLocal());
	BLooper* looper = nullptr;
	EXPECT_EQ(invoker.Target(&looper), collector);
	EXPECT_EQ(looper, collector);

	ASSERT_EQ(invoker.Invoke(), B_OK);
	BMessage other('INV2');
	// A message passed in is sent in place of the stored one for this call only; the next Invoke()
	// sends 'INV1' again.
	ASSERT_EQ(invoker.Invoke(&other), B_OK);
	ASSERT_EQ(invoker.Invoke(), B_OK);
	ASSERT_TRUE(collector->received.WaitForCount(3));
	EXPECT_EQ(collector->received.Values(), (std::vector<uint32>{'INV1', 'INV2', 'INV1'}));
	ASSERT_NE(invoker.Message(), nullptr);
	EXPECT_EQ(invoker.Message()->what, (uint32)'INV1');

	invoker.SetMessage(nullptr);
	EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);

	BHandler loose;
	// A refused target does not leave the old one in force: the messenger is invalid until the
	// next successful SetTarget.
	EXPECT_EQ(invoker.SetTarget(&loose), B_BAD_HANDLER);
	EXPECT_FALSE(invoker.Messenger().IsValid());
	EXPECT_EQ(invoker.SetTarget(BMessenger(collector)), B_OK);
	EXPECT_TRUE(invoker.Messenger() == BMessenger(collector));
	quit_looper(collector);
}
