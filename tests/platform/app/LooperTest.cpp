/*
 * Runs loopers on their own threads and checks posting order, locking, handler routing, quitting
 * and the loop hooks. A posted message passes through the looper's queue to a callback on its
 * thread, which appends to a log; the test thread waits for an expected count before it compares
 * values. A looper is destroyed by quitting, so results that must outlive it go to a Destruction
 * owned by the test or to a static log. Tests hold the looper's lock when they change its handlers
 * or call Quit directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "QuitLooper.h"
#include "WaitableLog.h"

namespace {

constexpr uint32 kMarker = 'MARK';

// Where a destroyed looper reports that its destructor ran.
struct Destruction {
	std::mutex mutex;
	std::condition_variable changed;
	bool destroyed = false;
	std::vector<uint32> receivedBeforeDeath;

	// The predicate is tested before sleeping, so a destruction that came first is not missed.
	// Returns false after 20 seconds rather than hanging the test.
	bool Wait()
	{
		std::unique_lock<std::mutex> lock(mutex);
		return changed.wait_for(lock, std::chrono::seconds(20), [&] { return destroyed; });
	}
};

class RecordingLooper : public BLooper {
public:
	explicit RecordingLooper(Destruction* destruction = nullptr, bool grantQuit = true) :
		BLooper("recording"),
		fDestruction(destruction),
		fGrantQuit(grantQuit)
	{
	}

	~RecordingLooper() override
	{
		if (fDestruction == nullptr)
			return;
		// The log is copied here because it dies with the looper. Notifying under the mutex keeps
		// the waiter from returning, and ending the Destruction's life, before notify_all is done.
		std::lock_guard<std::mutex> guard(fDestruction->mutex);
		fDestruction->receivedBeforeDeath = received.Values();
		fDestruction->destroyed = true;
		fDestruction->changed.notify_all();
	}

	void MessageReceived(BMessage* message) override
	{
		// Logged before `received`, so a test that has waited for a count there finds the matching
		// entries here without a second wait.
		lockedWhileHandling.Add(
			IsLocked() && LockingThread() == find_thread(nullptr) && CurrentMessage() == message);
		received.Add(message->what);
	}

	bool QuitRequested() override
	{
		quitRequests.Add(true);
		return fGrantQuit;
	}

	WaitableLog<uint32> received;
	WaitableLog<bool> lockedWhileHandling;
	WaitableLog<bool> quitRequests;

private:
	// Not owned and may be null; otherwise it must outlive the looper, whose destructor writes to
	// it.
	Destruction* fDestruction;
	bool fGrantQuit;
};

class RecordingHandler : public BHandler {
public:
	explicit RecordingHandler(const char* name = "handler") : BHandler(name) {}

	void MessageReceived(BMessage* message) override { received.Add(message->what); }

	WaitableLog<uint32> received;
};

}  // namespace

TEST(LooperTest, MessagesFromManyThreadsArriveInPostingOrder)
{
	auto* looper = new RecordingLooper;
	// Posted before Run: these wait in the queue.
	looper->PostMessage('ear1');
	looper->PostMessage('ear2');
	looper->Run();

	constexpr uint32 kThreads = 8;
	constexpr uint32 kPerThread = 400;
	std::vector<std::thread> posters;
	for (uint32 t = 0; t < kThreads; t++) {
		posters.emplace_back([looper, t] {
			for (uint32 i = 0; i < kPerThread; i++) {
				// The high half carries the poster's number from 1, the low half its sequence: t =
				// 2 and i = 5 give 0x30005.
				BMessage message((t + 1) << 16 | i);
				EXPECT_EQ(looper->PostMessage(&message), B_OK);
			}
		});
	}
	// All posters must be finished before the marker is posted, or it would not be the last
	// message.
	for (std::thread& poster : posters)
		poster.join();
	looper->PostMessage(kMarker);
	ASSERT_TRUE(looper->received.WaitForCount(2 + kThreads * kPerThread + 1));

	std::vector<uint32> received = looper->received.Values();
	EXPECT_EQ(received[0], (uint32)'ear1');
	EXPECT_EQ(received[1], (uint32)'ear2');
	EXPECT_EQ(received.back(), kMarker);
	// Slot 0 stays unused because posters count from 1. Starting at -1 makes 0 the first sequence
	// expected. Order is checked within each poster only, as the threads may interleave freely.
	std::vector<int64> last(kThreads + 1, -1);
	// Skips the two early messages and the marker: of 3203 entries, indexes 2 to 3201 are checked.
	for (size_t i = 2; i + 1 < received.size(); i++) {
		uint32 thread = received[i] >> 16;
		int64 sequence = received[i] & 0xffff;
		ASSERT_TRUE(thread >= 1 && thread <= kThreads);
		EXPECT_EQ(sequence, last[thread] + 1) << "from thread " << thread;
		last[thread] = sequence;
	}
	for (const bool locked : looper->lockedWhileHandling.Values())
		ASSERT_TRUE(locked);
	quit_looper(looper);
}

TEST(LooperTest, LockIsRecursiveForItsOwnerAndMakesOthersWait)
{
	struct GateLooper : public BLooper {
		void MessageReceived(BMessage*) override
		{
			// The loop already holds the lock while it dispatches, so this nested call brings the
			// count to 2.
			Lock();
			countWhileNested.Add(CountLocks());
			Unlock();
			std::unique_lock<std::mutex> lock(mutex);
			entered = true;
			changed.notify_all();
			// Waiting releases only the std::mutex. The looper's own lock stays held, which is the
			// state the test thread examines.
			changed.wait(lock, [&] { return open; });
		}

		std::mutex mutex;
		std::condition_variable changed;
		bool entered = false;
		bool open = false;
		WaitableLog<int32> countWhileNested;
	};

	auto* looper = new GateLooper;
	looper->Run();
	looper->PostMessage('gate');
	{
		std::unique_lock<std::mutex> lock(looper->mutex);
		ASSERT_TRUE(looper->changed.wait_for(lock, std::chrono::seconds(20),
			[&] { return looper->entered; }));
	}
	// The handler is running, so its thread holds the lock.
	EXPECT_FALSE(looper->IsLocked());
	EXPECT_EQ(looper->LockingThread(), looper->Thread());
	// The timeout is in microseconds, so this gives up after 20 ms.
	EXPECT_EQ(looper->LockWithTimeout(20000), B_TIMED_OUT);
	ASSERT_TRUE(looper->countWhileNested.WaitForCount(1));
	EXPECT_EQ(looper->countWhileNested.Values()[0], 2);

	{
		std::lock_guard<std::mutex> guard(looper->mutex);
		// The gate has to open before the plain Lock below, which would otherwise wait forever for
		// the blocked handler.
		looper->open = true;
		looper->changed.notify_all();
	}
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->IsLocked());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(looper->CountLocks(), 2);
	// Undoes one of the two locks; the other is still held when Quit is called.
	looper->Unlock();
	EXPECT_EQ(looper->CountLocks(), 1);
	EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));
	looper->Quit();
}

TEST(LooperTest, GrantedQuitRequestDestroysTheLooperAndStopsDelivery)
{
	Destruction destruction;
	auto* looper = new RecordingLooper(&destruction, true);
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());
	looper->Run();

	// Messages queued behind the granted request are never delivered.
	looper->Lock();
	// Holding the lock across both posts keeps the loop from acting on the quit request, and
	// destroying the looper, before 'late' is queued.
	looper->PostMessage(B_QUIT_REQUESTED);
	looper->PostMessage('late');
	looper->Unlock();

	ASSERT_TRUE(destruction.Wait());
	EXPECT_TRUE(destruction.receivedBeforeDeath.empty());
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage('gone'), B_BAD_PORT_ID);
	EXPECT_FALSE(messenger.LockTarget());
	// Preset to a non-null pointer so that the check proves Target overwrote it.
	BLooper* target = looper;
	EXPECT_EQ(messenger.Target(&target), nullptr);
	EXPECT_EQ(target, nullptr);
}

TEST(LooperTest, RefusedQuitRequestChangesNothing)
{
	Destruction destruction;
	auto* looper = new RecordingLooper(&destruction, false);
	looper->Run();
	looper->PostMessage(B_QUIT_REQUESTED);
	// Queued behind the quit request, so its arrival shows both that the request was already
	// answered and that the loop went on.
	looper->PostMessage(kMarker);
	ASSERT_TRUE(looper->received.WaitForCount(1));
	EXPECT_EQ(looper->quitRequests.Count(), 1u);
	EXPECT_EQ(looper->received.Values(), std::vector<uint32>{kMarker});
	EXPECT_TRUE(looper->IsRunning());

	// Quit from another thread with the lock held: returns once it is gone.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	std::lock_guard<std::mutex> guard(destruction.mutex);
	EXPECT_TRUE(destruction.destroyed);
}

TEST(LooperTest, QuitOfALooperThatNeverRanDeletesItAtOnce)
{
	Destruction destruction;
	auto* looper = new RecordingLooper(&destruction);
	// With no loop running, nothing takes this message and Quit itself has to destroy the looper
	// before it returns.
	looper->PostMessage('nevr');
	BMessenger messenger(looper);
	looper->Lock();
	looper->Quit();
	std::lock_guard<std::mutex> guard(destruction.mutex);
	EXPECT_TRUE(destruction.destroyed);
	EXPECT_EQ(messenger.SendMessage('gone'), B_BAD_PORT_ID);
}

TEST(LooperTest, MessagesReachTheirHandlerOrThePreferredOne)
{
	auto* looper = new RecordingLooper;
	RecordingHandler first("first");
	RecordingHandler preferred("preferred");
	looper->Lock();
	looper->AddHandler(&first);
	looper->AddHandler(&preferred);
	// The looper counts as one of its own handlers, next to the two added.
	EXPECT_EQ(looper->CountHandlers(), 3);
	EXPECT_EQ(first.Looper(), looper);
	looper->Unlock();
	looper->Run();

	BMessenger toFirst(&first);
	ASSERT_TRUE(toFirst.IsValid());
	EXPECT_EQ(toFirst.SendMessage('one1'), B_OK);
	EXPECT_EQ(looper->PostMessage('one2', &first), B_OK);
	BMessage third('one3');
	EXPECT_EQ(looper->PostMessage(&third, &first), B_OK);
	RecordingHandler stranger("stranger");
	// A handler that belongs to no looper is refused at posting time, in both overloads; the
	// message does not fall back to the looper.
	EXPECT_EQ(looper->PostMessage('nope', &stranger), B_MISMATCHED_VALUES);
	EXPECT_EQ(looper->PostMessage(&third, &stranger), B_MISMATCHED_VALUES);
	ASSERT_TRUE(first.received.WaitForCount(3));
	EXPECT_EQ(first.received.Values(), (std::vector<uint32>{'one1', 'one2', 'one3'}));

	looper->Lock();
	looper->SetPreferredHandler(&preferred);
	looper->Unlock();
	// Naming the looper but no handler leaves the choice to the looper, which picks the preferred
	// handler over itself.
	BMessenger toLooper(nullptr, looper);
	EXPECT_EQ(toLooper.SendMessage('pref'), B_OK);
	ASSERT_TRUE(preferred.received.WaitForCount(1));
	EXPECT_EQ(preferred.received.Values()[0], (uint32)'pref');
	EXPECT_EQ(looper->received.Count(), 0u);
	quit_looper(looper);
}

TEST(LooperTest, RemovedOrDestroyedHandlersGetNothingMore)
{
	auto* looper = new RecordingLooper;
	RecordingHandler kept("kept");
	auto* doomed = new RecordingHandler("doomed");
	looper->Lock();
	looper->AddHandler(&kept);
	looper->AddHandler(doomed);
	looper->Unlock();
	looper->Run();

	BMessenger toKept(&kept);
	BMessenger toDoomed(doomed);
	BMessenger toDoomedCopy = toDoomed;
	EXPECT_TRUE(toDoomedCopy == toDoomed);
	EXPECT_FALSE(toDoomed == toKept);

	// Queued for `kept`, then `kept` leaves the looper before the message is
	// handled: it must not be delivered.
	looper->Lock();
	// The lock keeps the loop from dispatching this message until `kept` has been removed.
	EXPECT_EQ(toKept.SendMessage('lost'), B_OK);
	EXPECT_TRUE(looper->RemoveHandler(&kept));
	EXPECT_EQ(kept.Looper(), nullptr);
	looper->Unlock();

	looper->Lock();
	delete doomed;  // its destructor detaches it
	EXPECT_EQ(looper->CountHandlers(), 1);
	looper->Unlock();

	// The looper still lives, so the error names the handler, unlike the B_BAD_PORT_ID a dead
	// looper gives.
	EXPECT_EQ(toKept.SendMessage('more'), B_BAD_HANDLER);
	EXPECT_EQ(toDoomed.SendMessage('more'), B_BAD_HANDLER);
	EXPECT_FALSE(toDoomed.IsValid());

	// Queued behind 'lost', so once the marker has arrived a wrong delivery to `kept` would
	// already show in its log.
	looper->PostMessage(kMarker);
	ASSERT_TRUE(looper->received.WaitForCount(1));
	EXPECT_EQ(kept.received.Count(), 0u);
	quit_looper(looper);
}

TEST(LooperTest, LooperForThreadFindsTheRunningLooper)
{
	auto* looper = new RecordingLooper;
	EXPECT_EQ(BLooper::LooperForThread(find_thread(nullptr)), nullptr);
	thread_id thread = looper->Run();
	ASSERT_GT(thread, 0);
	EXPECT_EQ(looper->Thread(), thread);
	EXPECT_EQ(BLooper::LooperForThread(thread), looper);
	quit_looper(looper);
	EXPECT_EQ(BLooper::LooperForThread(thread), nullptr);
}

TEST(LooperTest, SubclassHooksFrameTheLoopOnItsThread)
{
	// What a hook saw: 'strt'/'endd' for the hooks, the what-code for a
	// message; each with whether it ran locked on the looper's thread.
	struct Seen {
		uint32 what;
		bool lockedOnLoopThread;
	};
	// Static because the looper is destroyed by its own quit and a local struct cannot use the
	// function's automatic variables. Entries also survive a repeated run, hence the `before`
	// offset.
	static WaitableLog<Seen> seen;
	struct HookedLooper : public BLooper {
		void LoopStarting() override { Note('strt'); }
		void LoopEnded() override { Note('endd'); }
		void MessageReceived(BMessage* message) override { Note(message->what); }
		void Note(uint32 what) { seen.Add({what, IsLocked() && find_thread(nullptr) == Thread()}); }
	};

	size_t before = seen.Count();
	auto* looper = new HookedLooper;
	looper->PostMessage('msg1');
	looper->Run();
	looper->PostMessage('msg2');
	looper->PostMessage(B_QUIT_REQUESTED);
	// Four entries: both hooks and the two messages. The quit request goes to QuitRequested, so it
	// adds none. The looper must not be touched after this wait.
	ASSERT_TRUE(seen.WaitForCount(before + 4));

	std::vector<Seen> values = seen.Values();
	std::vector<uint32> order;
	for (size_t i = before; i < values.size(); i++) {
		order.push_back(values[i].what);
		EXPECT_TRUE(values[i].lockedOnLoopThread) << i;
	}
	EXPECT_EQ(order, (std::vector<uint32>{'strt', 'msg1', 'msg2', 'endd'}));
}
