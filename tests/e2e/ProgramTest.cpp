// The built zephly program as a user runs it, inside tests/e2e/netns-run:
// headless, with a settings file of two hosts, against the reference
// service on the real server name and ports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Prefs.h"
#include "ReferenceService.h"
#include "SettingsLayout.h"
#include "TempSettingsDir.h"

namespace {

const char kEchoAddress[] = "203.0.113.7";
const auto kGenerous = std::chrono::seconds(20);

StoredHost MakeHost(const char* login, const char* hostname, bool nat)
{
	StoredHost host;
	host.login = login;
	host.password = std::string("pw-") + hostname;
	host.hostname = hostname;
	host.domain = "example.org";
	host.nat = nat;
	return host;
}

// The program with its standard output on a pipe.
class Program {
public:
	explicit Program(const char* path)
	{
		int pipeEnds[2];
		if (pipe(pipeEnds) != 0)
			return;
		fPid = fork();
		if (fPid == 0) {
			dup2(pipeEnds[1], STDOUT_FILENO);
			close(pipeEnds[0]);
			close(pipeEnds[1]);
			setenv("ZEPHLY_DISPLAY", "headless", 1);
			execl(path, path, static_cast<char*>(nullptr));
			_exit(127);
		}
		close(pipeEnds[1]);
		fOutput = pipeEnds[0];
	}

	~Program()
	{
		if (fPid > 0 && !fReaped) {
			kill(fPid, SIGKILL);
			waitpid(fPid, nullptr, 0);
		}
		if (fOutput >= 0)
			close(fOutput);
	}

	bool Started() const { return fPid > 0 && fOutput >= 0; }

	// Waits until the program's tray host thread ("Tray") runs: it starts in
	// ReadyToRun, after the application object has taken over SIGINT and
	// SIGTERM. Before that a signal would end the program the default way.
	bool WaitUntilRunning()
	{
		auto deadline = std::chrono::steady_clock::now() + kGenerous;
		const std::filesystem::path tasks = "/proc/" + std::to_string(fPid) + "/task";
		while (std::chrono::steady_clock::now() < deadline) {
			std::error_code ignored;
			for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
				std::ifstream comm(task.path() / "comm");
				std::string name;
				if (std::getline(comm, name) && name == "Tray")
					return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return false;
	}

	// Reads standard output until it holds `length` bytes, the pipe closes
	// or the bound passes.
	std::string ReadAtLeast(size_t length)
	{
		auto deadline = std::chrono::steady_clock::now() + kGenerous;
		while (fText.size() < length && std::chrono::steady_clock::now() < deadline) {
			pollfd ready = {fOutput, POLLIN, 0};
			if (poll(&ready, 1, 100) <= 0)
				continue;
			char buffer[4096];
			ssize_t got = read(fOutput, buffer, sizeof(buffer));
			if (got <= 0)
				break;
			fText.append(buffer, static_cast<size_t>(got));
		}
		return fText;
	}

	// Sends the signal and waits for the exit; -1 when it did not end in
	// time or not normally.
	int Terminate(int signal)
	{
		kill(fPid, signal);
		auto deadline = std::chrono::steady_clock::now() + kGenerous;
		int status = 0;
		while (std::chrono::steady_clock::now() < deadline) {
			pid_t done = waitpid(fPid, &status, WNOHANG);
			if (done == fPid) {
				fReaped = true;
				return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return -1;
	}

private:
	pid_t fPid = -1;
	int fOutput = -1;
	bool fReaped = false;
	std::string fText;
};

}	// namespace

TEST(Program, FirstPassReportsEveryHostAndSigtermEndsItCleanly)
{
	const char* localAddress = std::getenv("ZEPHLY_NETNS_LOCAL_ADDRESS");
	if (!ReferenceService::InNamespace() || localAddress == nullptr)
		GTEST_SKIP() << "only inside tests/e2e/netns-run";
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	const StoredHost local = MakeHost("local@example.com", "home", false);
	const StoredHost gateway = MakeHost("nat@example.com", "office", true);
	ServiceConfig config;
	config.accounts = {{local.login, local.password, "1"}, {gateway.login, gateway.password, "1"}};
	config.echoAddress = kEchoAddress;
	service.Configure(config);

	TempSettingsDir settingsDir;
	{
		Prefs prefs;
		SettingsLayout::WriteFirstRunDefaults(prefs);
		ASSERT_EQ(SettingsLayout::AppendHost(prefs, local), B_OK);
		ASSERT_EQ(SettingsLayout::AppendHost(prefs, gateway), B_OK);
	}

	Program program(ZEPHLY_PATH);
	ASSERT_TRUE(program.Started());
	const std::string expected = std::string("Resolved IP address: ") + localAddress
		+ "\nUpdate Successful!\n" + "Resolved IP address: " + kEchoAddress
		+ "\nUpdate Successful!\n";
	std::string output = program.ReadAtLeast(expected.size());
	EXPECT_EQ(output, expected);
	ASSERT_TRUE(program.WaitUntilRunning());
	EXPECT_EQ(program.Terminate(SIGTERM), 0);

	std::vector<LoggedRequest> requests = service.Requests();
	ASSERT_EQ(requests.size(), 3u);
	EXPECT_EQ(requests[0].path, "/update.php");
	EXPECT_EQ(requests[1].path, "/ip.php");
	EXPECT_EQ(requests[2].path, "/update.php");

	Prefs after;
	ASSERT_EQ(after.status, B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(after), 2);
	EXPECT_EQ(SettingsLayout::ReadHost(after, 0), local);
	EXPECT_EQ(SettingsLayout::ReadHost(after, 1), gateway);
}

TEST(Program, SigintEndsItCleanlyToo)
{
	if (!ReferenceService::InNamespace())
		GTEST_SKIP() << "only inside tests/e2e/netns-run";
	TempSettingsDir settingsDir;
	Program program(ZEPHLY_PATH);
	ASSERT_TRUE(program.Started());
	// A first-run start (no hosts) prints nothing and quits on SIGINT.
	ASSERT_TRUE(program.WaitUntilRunning());
	EXPECT_EQ(program.Terminate(SIGINT), 0);
	EXPECT_EQ(program.ReadAtLeast(1), "");
}
