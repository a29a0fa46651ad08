#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <Application.h>

extern char** environ;

namespace {

const char* kChildVariable = "ZEPHLY_SIGNAL_TEST_READY_FD";
constexpr int kRunReturnedExit = 42;

// In the child: an application that tells the parent when its loop runs.
class SignalledApp : public BApplication {
public:
	explicit SignalledApp(int readyFd) :
		BApplication("application/x-vnd.Zephly-SignalTest"),
		fReadyFd(readyFd)
	{
	}

	void ReadyToRun() override
	{
		char byte = 'R';
		if (write(fReadyFd, &byte, 1) != 1)
			_exit(3);
	}

private:
	int fReadyFd;
};

// Starts this test binary again, running only `test`, as the child.
pid_t
spawn_child(const std::string& test, int readyFd)
{
	std::string filter = "--gtest_filter=" + test;
	std::string variable = std::string(kChildVariable) + "=" + std::to_string(readyFd);
	std::vector<char*> environment;
	for (char** entry = environ; *entry != nullptr; entry++)
		environment.push_back(*entry);
	// The array holds raw pointers, so `variable` must stay alive and unchanged until posix_spawn
	// has returned.
	environment.push_back(variable.data());
	environment.push_back(nullptr);
	char self[] = "/proc/self/exe";
	char* argv[] = {self, filter.data(), nullptr};
	pid_t child = -1;
	if (posix_spawn(&child, self, nullptr, nullptr, argv, environment.data()) != 0)
		return -1;
	return child;
}

// Waits at most 20 s for the child to end; its exit status, or -1.
int
wait_for_child(pid_t child)
{
	auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (std::chrono::steady_clock::now() < giveUp) {
		int status = 0;
		pid_t done = waitpid(child, &status, WNOHANG);
		if (done == child)
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	kill(child, SIGKILL);
	waitpid(child, nullptr, 0);
	return -1;
}

void
run_signal_case(const char* testName, int signalNumber)
{
	if (const char* readyFd = getenv(kChildVariable)) {
		SignalledApp app(atoi(readyFd));
		app.Run();
		// Ends the child here, since returning to gtest would replace this status with gtest's
		// own.
		_exit(kRunReturnedExit);
	}

	int ready[2];
	ASSERT_EQ(pipe(ready), 0);
	pid_t child = spawn_child(std::string("SignalTest.") + testName, ready[1]);
	// With the parent's write end closed, a child that dies early wakes the poll at once and the
	// read gives 0 instead of 1.
	close(ready[1]);
	ASSERT_GT(child, 0);

	pollfd readyPoll = {ready[0], POLLIN, 0};
	ASSERT_EQ(poll(&readyPoll, 1, 20000), 1) << "the child's loop never started";
	char byte = 0;
	ASSERT_EQ(read(ready[0], &byte, 1), 1);
	close(ready[0]);

	ASSERT_EQ(kill(child, signalNumber), 0);
	EXPECT_EQ(wait_for_child(child), kRunReturnedExit);
}

}  // namespace

TEST(SignalTest, TerminateMakesRunReturn)
{
	run_signal_case("TerminateMakesRunReturn", SIGTERM);
}

TEST(SignalTest, InterruptMakesRunReturn)
{
	run_signal_case("InterruptMakesRunReturn", SIGINT);
}

// A closed terminal or session ends the application as SIGTERM does.
TEST(SignalTest, HangUpMakesRunReturn)
{
	run_signal_case("HangUpMakesRunReturn", SIGHUP);
}
