// The platform's event loop: registration from any thread, removal that
// waits for a callback in progress, deadlines without a ready descriptor,
// hang-ups reported once, and a thread that exists only while it is used.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "Eventually.h"
#include "PrivateEventLoop.h"
#include "PrivateMonotonicTime.h"

using BPrivate::EventLoop;

namespace {

constexpr auto kBound = std::chrono::seconds(20);

// A pipe whose ends close with the object.
struct Pipe {
	Pipe()
	{
		int ends[2];
		if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
			read = ends[0];
			write = ends[1];
		}
	}
	~Pipe()
	{
		CloseWrite();
		if (read >= 0)
			close(read);
	}
	void CloseWrite()
	{
		if (write >= 0)
			close(write);
		write = -1;
	}
	bool Fill() const
	{
		const char byte = 'x';
		return ::write(write, &byte, 1) == 1;
	}

	int read = -1;
	int write = -1;
};

// Set once from a callback, waited for by the test.
class Flag {
public:
	void Set()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fSet = true;
		fChanged.notify_all();
	}
	bool Wait()
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, kBound, [this] { return fSet; });
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fSet = false;
};

// Waits until `loop` has run a full turn after this call: a registration
// whose deadline has passed already is called on the next turn.
bool
turned(EventLoop& loop)
{
	Flag called;
	EventLoop::Handle handle = 0;
	if (loop.Add(
			-1, 0, [&](int) { called.Set(); }, &handle, 0)
		!= B_OK)
		return false;
	const bool done = called.Wait();
	loop.Remove(handle);
	return done;
}

int
threads_named(const std::string& wanted)
{
	int count = 0;
	for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
		std::string name;
		std::getline(std::ifstream(task.path() / "comm"), name);
		if (name == wanted)
			count++;
	}
	return count;
}

struct AddCase {
	const char* name;
	// Calls `add` the way the case names.
	std::function<void(EventLoop&, const std::function<void()>& add)> from;
};

class EventLoopAdd : public testing::TestWithParam<AddCase> {};

const AddCase kAddCases[] = {
	{"FromTheTestThread", [](EventLoop&, const std::function<void()>& add) { add(); }},
	{"FromAnotherThread",
		[](EventLoop&, const std::function<void()>& add) { std::thread(add).join(); }},
	{"FromACallback",
		[](EventLoop& loop, const std::function<void()>& add) {
			Flag added;
			EventLoop::Handle starter = 0;
			ASSERT_EQ(loop.Add(
						  -1, 0,
						  [&](int) {
							  add();
							  added.Set();
						  },
						  &starter, 0),
				B_OK);
			ASSERT_TRUE(added.Wait());
			loop.Remove(starter);
		}},
};

}  // namespace

TEST_P(EventLoopAdd, ARegisteredDescriptorIsServedOnTheLoopsThread)
{
	EventLoop loop;
	Pipe pipe;
	ASSERT_GE(pipe.read, 0);
	Flag called;
	std::atomic<int> events{0};
	std::atomic<bool> onLoopThread{false};
	EventLoop::Handle handle = 0;
	status_t added = B_ERROR;
	GetParam().from(loop, [&] {
		added = loop.Add(
			pipe.read, POLLIN,
			[&](int ready) {
				onLoopThread = loop.IsLoopThread();
				char byte;
				if (::read(pipe.read, &byte, 1) != 1)
					ready = 0;
				events = ready;
				called.Set();
			},
			&handle);
	});
	ASSERT_EQ(added, B_OK);
	ASSERT_NE(handle, 0u);
	ASSERT_TRUE(pipe.Fill());
	ASSERT_TRUE(called.Wait());
	EXPECT_TRUE((events & POLLIN) != 0);
	EXPECT_TRUE(onLoopThread);
	EXPECT_FALSE(loop.IsLoopThread());
	loop.Remove(handle);
}

INSTANTIATE_TEST_SUITE_P(EventLoop, EventLoopAdd, testing::ValuesIn(kAddCases),
	[](const testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// Removal from another thread returns only once a callback in progress has
// returned; the caller may then free what the callback uses.
TEST(EventLoop, RemovalWaitsForTheCallbackInProgress)
{
	EventLoop loop;
	Pipe pipe;
	ASSERT_TRUE(pipe.Fill());
	Flag entered;
	std::promise<void> release;
	std::shared_future<void> released = release.get_future().share();
	std::atomic<bool> finished{false};
	std::atomic<int> calls{0};
	EventLoop::Handle handle = 0;
	ASSERT_EQ(loop.Add(
				  pipe.read, POLLIN,
				  [&](int) {
					  calls++;
					  entered.Set();
					  released.wait();
					  finished = true;
				  },
				  &handle),
		B_OK);
	ASSERT_TRUE(entered.Wait());

	std::atomic<bool> returned{false};
	bool finishedFirst = false;
	std::thread remover([&] {
		loop.Remove(handle);
		finishedFirst = finished;
		returned = true;
	});
	// A removal that did not wait would return while the callback is held.
	EXPECT_FALSE(eventually([&] { return returned.load(); }, std::chrono::milliseconds(200)));
	release.set_value();
	remover.join();
	EXPECT_TRUE(finishedFirst);

	// The pipe stays readable, but the callback never runs again.
	ASSERT_TRUE(turned(loop));
	EXPECT_EQ(calls, 1);
}

struct RemoveCase {
	const char* name;
	bool fromOwnCallback;
};

class EventLoopRemoveOnLoop : public testing::TestWithParam<RemoveCase> {};

// On the loop's thread a removal never waits, and the removed callback is
// never called again although its descriptor stays ready.
TEST_P(EventLoopRemoveOnLoop, NeverWaitsAndEndsTheCalls)
{
	EventLoop loop;
	Pipe pipe;
	ASSERT_TRUE(pipe.Fill());
	std::atomic<int> calls{0};
	Flag removed;
	EventLoop::Handle handle = 0;
	EventLoop::Handle other = 0;
	auto removeIt = [&] {
		loop.Remove(handle);
		removed.Set();
	};
	ASSERT_EQ(loop.Add(
				  pipe.read, POLLIN,
				  [&](int) {
					  calls++;
					  if (GetParam().fromOwnCallback)
						  removeIt();
				  },
				  &handle),
		B_OK);
	if (!GetParam().fromOwnCallback) {
		ASSERT_EQ(loop.Add(
					  -1, 0, [&](int) { removeIt(); }, &other, 0),
			B_OK);
	}
	ASSERT_TRUE(removed.Wait());
	const int seen = calls;
	ASSERT_TRUE(turned(loop));
	ASSERT_TRUE(turned(loop));
	EXPECT_EQ(calls, seen);
	// Another callback may come only after some turns on the ready pipe.
	if (GetParam().fromOwnCallback) {
		EXPECT_EQ(seen, 1);
	}
	loop.Remove(other);
}

INSTANTIATE_TEST_SUITE_P(EventLoop, EventLoopRemoveOnLoop,
	testing::Values(RemoveCase{"FromItsOwnCallback", true},
		RemoveCase{"FromAnotherCallback", false}),
	[](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

// A deadline set from another thread while the loop waits without a time
// limit wakes it; the callback then learns that nothing was ready, and
// a descriptor that is not ready is not called at all.
TEST(EventLoop, ADeadlineWakesTheLoopWithNothingReady)
{
	EventLoop loop;
	Pipe quiet;
	std::atomic<int> quietCalls{0};
	EventLoop::Handle quietHandle = 0;
	ASSERT_EQ(loop.Add(
				  quiet.read, POLLIN, [&](int) { quietCalls++; }, &quietHandle),
		B_OK);

	Pipe watched;
	std::atomic<int> events{-1};
	Flag called;
	EventLoop::Handle handle = 0;
	ASSERT_EQ(loop.Add(
				  watched.read, POLLIN,
				  [&](int ready) {
					  events = ready;
					  called.Set();
				  },
				  &handle),
		B_OK);
	ASSERT_TRUE(turned(loop));
	std::thread([&] {
		EXPECT_EQ(loop.SetDeadline(handle, BPrivate::monotonic_time()), B_OK);
	}).join();
	ASSERT_TRUE(called.Wait());
	EXPECT_EQ(events, EventLoop::kDeadlinePassed);
	EXPECT_EQ(quietCalls, 0);
	EXPECT_EQ(loop.SetDeadline(0, 0), B_BAD_VALUE);
	loop.Remove(handle);
	loop.Remove(quietHandle);
}

struct HangUpCase {
	const char* name;
	// Makes a descriptor whose peer is gone; the peer end is closed.
	std::function<int()> make;
};

class EventLoopHangUp : public testing::TestWithParam<HangUpCase> {};

const HangUpCase kHangUpCases[] = {
	{"PipeWithoutWriter",
		[] {
			int ends[2];
			if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
				return -1;
			close(ends[1]);
			return ends[0];
		}},
	{"SocketWhosePeerClosed",
		[] {
			int ends[2];
			if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
				return -1;
			close(ends[1]);
			return ends[0];
		}},
};

// A hang-up is reported once, and the loop goes on serving the others
// instead of turning on a descriptor that stays ready for ever.
TEST_P(EventLoopHangUp, IsReportedOnceAndTheOthersAreStillServed)
{
	EventLoop loop;
	const int fd = GetParam().make();
	ASSERT_GE(fd, 0);
	std::atomic<int> calls{0};
	std::atomic<int> events{0};
	EventLoop::Handle handle = 0;
	ASSERT_EQ(loop.Add(
				  fd, POLLIN,
				  [&](int ready) {
					  calls++;
					  events = ready;
				  },
				  &handle),
		B_OK);
	ASSERT_TRUE(eventually([&] { return calls.load() > 0; }));

	Pipe other;
	Flag served;
	EventLoop::Handle otherHandle = 0;
	ASSERT_EQ(loop.Add(
				  other.read, POLLIN, [&](int) { served.Set(); }, &otherHandle),
		B_OK);
	ASSERT_TRUE(other.Fill());
	ASSERT_TRUE(served.Wait());
	ASSERT_TRUE(turned(loop));
	EXPECT_EQ(calls, 1);
	EXPECT_TRUE((events & POLLHUP) != 0);

	// Asking again reports it again.
	ASSERT_EQ(loop.Modify(handle, POLLIN, EventLoop::kNoDeadline), B_OK);
	EXPECT_TRUE(eventually([&] { return calls.load() == 2; }));
	loop.Remove(otherHandle);
	loop.Remove(handle);
	close(fd);
}

INSTANTIATE_TEST_SUITE_P(EventLoop, EventLoopHangUp, testing::ValuesIn(kHangUpCases),
	[](const testing::TestParamInfo<HangUpCase>& info) { return std::string(info.param.name); });

// Process signals must reach the threads that wait for them, never the loop.
TEST(EventLoop, TheLoopsThreadBlocksEverySignal)
{
	EventLoop loop;
	std::promise<sigset_t> mask;
	EventLoop::Handle handle = 0;
	ASSERT_EQ(loop.Add(
				  -1, 0,
				  [&](int) {
					  sigset_t current;
					  sigemptyset(&current);
					  pthread_sigmask(SIG_SETMASK, nullptr, &current);
					  mask.set_value(current);
				  },
				  &handle, 0),
		B_OK);
	std::future<sigset_t> seen = mask.get_future();
	ASSERT_EQ(seen.wait_for(kBound), std::future_status::ready);
	const sigset_t blocked = seen.get();
	for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1})
		EXPECT_EQ(sigismember(&blocked, signal), 1) << strsignal(signal);
	loop.Remove(handle);
}

// The thread starts with the first registration and ends with the loop.
TEST(EventLoop, ItsThreadLivesFromTheFirstUseToTheLoopsEnd)
{
	const int before = threads_named("event loop");
	{
		EventLoop loop;
		EXPECT_EQ(threads_named("event loop"), before);
		ASSERT_TRUE(turned(loop));
		EXPECT_EQ(threads_named("event loop"), before + 1);
	}
	EXPECT_EQ(threads_named("event loop"), before);
}
