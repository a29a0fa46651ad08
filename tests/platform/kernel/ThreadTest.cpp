/*
 * Checks the life of a platform thread from spawn through resume to wait, along with its name,
 * priority and id. Most tests spawn observe, which fills an Observation from inside the new
 * thread, and read it after wait_for_thread has returned. Threads made with std::thread show how
 * the same calls treat threads that the platform did not create. The last test stalls a library
 * load on purpose and uses two pipes to control when it begins and ends.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <OS.h>

#include "Eventually.h"
#include "PrivateThreads.h"
#include "ScopedEnv.h"

namespace {

// Filled in by the spawned thread and owned by the test, so it must outlive that thread. Only the
// flag is atomic; the other fields are read after the thread has been waited for. The initial
// niceness of -100 lies outside the valid range, so a value never written stands out.
struct Observation {
	std::atomic<bool> ran{false};
	char kernelName[16] = "";
	int nice = -100;
	thread_id ownId = -1;
};

status_t
observe(void* data)
{
	Observation* observation = static_cast<Observation*>(data);
	pthread_getname_np(pthread_self(), observation->kernelName, sizeof(observation->kernelName));
	errno = 0;
	// On Linux, a thread id given with PRIO_PROCESS selects that single thread, which is how each
	// thread reads its own niceness.
	observation->nice = getpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid));
	observation->ownId = find_thread(nullptr);
	// The flag is stored last, so whoever sees it set also sees the fields written before it.
	observation->ran = true;
	return 4711;
}

int
process_nice()
{
	return getpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid));
}

}  // namespace

TEST(ThreadTest, SpawnedThreadWaitsForResumeAndHandsBackItsResult)
{
	Observation observation;
	thread_id thread = spawn_thread(observe, "Update_thread", B_LOW_PRIORITY, &observation);
	ASSERT_GT(thread, 0);

	// Give a thread that wrongly started at once every chance to show it.
	snooze(50000);
	EXPECT_FALSE(observation.ran);

	ASSERT_EQ(resume_thread(thread), B_OK);
	// The thread may already have finished here, but it has not been waited for, so its id is
	// still known and the error is about its state.
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_STATE);
	status_t result = 0;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 4711);
	EXPECT_TRUE(observation.ran);
	EXPECT_EQ(observation.ownId, thread);
	EXPECT_STREQ(observation.kernelName, "Update_thread");
	// The first wait used up the thread, so its id is unknown from then on.
	EXPECT_EQ(wait_for_thread(thread, &result), B_BAD_THREAD_ID);
}

TEST(ThreadTest, NamesAreKeptWholeButTheKernelSeesFifteenCharacters)
{
	Observation observation;
	const char* longName = "a thread with a rather long name";
	thread_id thread = spawn_thread(observe, longName, B_NORMAL_PRIORITY, &observation);
	ASSERT_GT(thread, 0);
	char name[B_OS_NAME_LENGTH];
	// The name is read while the thread is still suspended, so it cannot have ended before the
	// lookups.
	ASSERT_EQ(get_thread_name(thread, name, sizeof(name)), B_OK);
	EXPECT_EQ(std::string(name), std::string(longName).substr(0, B_OS_NAME_LENGTH - 1));
	EXPECT_EQ(find_thread(name), thread);

	ASSERT_EQ(resume_thread(thread), B_OK);
	ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
	EXPECT_STREQ(observation.kernelName, "a thread with a");
	EXPECT_EQ(find_thread(name), B_NAME_NOT_FOUND);
}

TEST(ThreadTest, PriorityMapsOntoNiceness)
{
	// Niceness can only be raised without privileges, so a thread ends up at
	// the higher of the inherited value and the mapped one.
	struct Case {
		int32 priority;
		int mappedNice;
	} cases[] = {
		{B_LOW_PRIORITY, 10},
		{B_NORMAL_PRIORITY, 0},
		{B_DISPLAY_PRIORITY, 0},
		{B_LOWEST_ACTIVE_PRIORITY, 18},
		{B_IDLE_PRIORITY, 19},
	};
	// Read in the thread that spawns the others, since they inherit its niceness. If it were 5, a
	// normal priority thread (mapped to 0) would stay at 5 and a low priority one (mapped to 10)
	// would go to 10.
	int inherited = process_nice();
	for (const Case& item : cases) {
		SCOPED_TRACE(item.priority);
		EXPECT_EQ(BPrivate::nice_for_priority(item.priority), item.mappedNice);
		Observation observation;
		thread_id thread = spawn_thread(observe, "priority", item.priority, &observation);
		ASSERT_GT(thread, 0);
		EXPECT_EQ(get_thread_priority(thread), item.priority);
		ASSERT_EQ(resume_thread(thread), B_OK);
		ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
		EXPECT_EQ(observation.nice, std::max(inherited, item.mappedNice));
	}
}

TEST(ThreadTest, WaitingOnASuspendedThreadStartsIt)
{
	Observation observation;
	thread_id thread = spawn_thread(observe, "never resumed", B_NORMAL_PRIORITY, &observation);
	ASSERT_GT(thread, 0);
	status_t result = 0;
	// There is no resume_thread call before this: the wait itself has to start the thread, or it
	// would never return.
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_EQ(result, 4711);
}

TEST(ThreadTest, EveryThreadHasAStableIdOfItsOwn)
{
	thread_id mine = find_thread(nullptr);
	EXPECT_GT(mine, 0);
	EXPECT_EQ(find_thread(nullptr), mine);

	// The two start values differ, so the equality check below fails if the lambda leaves them
	// unset.
	thread_id other = -1;
	thread_id otherAgain = -2;
	std::thread foreign([&] {
		other = find_thread(nullptr);
		otherAgain = find_thread(nullptr);
	});
	foreign.join();
	EXPECT_GT(other, 0);
	EXPECT_NE(other, mine);
	EXPECT_EQ(other, otherAgain);
	// A thread that the platform did not make cannot be waited for.
	EXPECT_EQ(wait_for_thread(mine, nullptr), B_BAD_THREAD_ID);
}

TEST(ThreadTest, BadArgumentsAreRefused)
{
	EXPECT_EQ(spawn_thread(nullptr, "nothing", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);
	EXPECT_EQ(resume_thread(-5), B_BAD_THREAD_ID);
	EXPECT_EQ(send_signal(987654321, SIGCONT), B_BAD_THREAD_ID);
	char name[8];
	EXPECT_EQ(get_thread_name(987654321, name, sizeof(name)), B_BAD_THREAD_ID);
	// The thread id is valid here, which leaves the missing buffer as the reason for the refusal.
	EXPECT_EQ(get_thread_name(find_thread(nullptr), nullptr, 0), B_BAD_VALUE);
}

// dlopen holds the dynamic loader's lock for as long as it loads a library,
// and the display's start loads Qt: a thread made meanwhile, spawned or not,
// runs at once instead of waiting for the load's end.
TEST(ThreadTest, ThreadsRunWhileALibraryLoads)
{
	int entered[2];
	int release[2];
	ASSERT_EQ(pipe(entered), 0);
	ASSERT_EQ(pipe(release), 0);
	// Both variables must be set before dlopen, because the library's constructor reads them while
	// it is being loaded. It runs in this process, so the descriptor numbers are valid there.
	ScopedEnv enteredFd("ZEPHLY_STALL_ENTERED", std::to_string(entered[1]).c_str());
	ScopedEnv releaseFd("ZEPHLY_STALL_RELEASE", std::to_string(release[0]).c_str());
	void* library = nullptr;
	std::string loadError;
	// dlopen does not return until the release byte arrives, so it needs a thread of its own.
	std::thread loader([&] {
		library = dlopen(STALLING_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
		// A library that did not load ran no constructor to say so.
		if (library == nullptr) {
			loadError = dlerror();
			(void)!write(entered[1], "-", 1);
		}
	});
	char byte = 0;
	// An 'x' comes from the constructor and means that the load is now stalled; a '-' comes from
	// the loader thread after a failed load. The join comes before loadError is read, because the
	// loader thread writes it.
	if (read(entered[0], &byte, 1) != 1 || byte != 'x') {
		loader.join();
		FAIL() << "the library did not load: " << loadError;
	}

	Observation observation;
	thread_id spawned = spawn_thread(observe, "while loading", B_NORMAL_PRIORITY, &observation);
	ASSERT_GT(spawned, 0);
	ASSERT_EQ(resume_thread(spawned), B_OK);
	std::atomic<thread_id> foreignId{-1};
	std::thread foreign([&] { foreignId = find_thread(nullptr); });
	// The release byte has not been sent yet, so both threads must get through while the load is
	// still in progress. A failure here is not fatal, so the stalled load is still released below.
	EXPECT_TRUE(eventually([&] { return observation.ran.load() && foreignId.load() > 0; }))
		<< "a thread waited for the library's load";

	// This has to come before the joins: the loader cannot finish without the byte, and neither
	// could a thread that was waiting for the load.
	ASSERT_EQ(write(release[1], "x", 1), 1);
	loader.join();
	foreign.join();
	EXPECT_EQ(wait_for_thread(spawned, nullptr), B_OK);
	ASSERT_NE(library, nullptr) << loadError;
	dlclose(library);
	for (int descriptor : {entered[0], entered[1], release[0], release[1]})
		close(descriptor);
}
