// The built zephly program as a user runs it, inside tests/e2e/netns-run:
// headless, with a settings file of two hosts, against the reference
// service on the real server name and ports.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Eventually.h"
#include "Prefs.h"
#include "ReferenceService.h"
#include "ScopedEnv.h"
#include "SettingsLayout.h"
#include "TempSettingsDir.h"

namespace {

const char kEchoAddress[] = "203.0.113.7";

StoredHost
MakeHost(const char* login, const char* hostname, bool nat)
{
	StoredHost host;
	host.login = login;
	host.password = std::string("pw-") + hostname;
	host.hostname = hostname;
	host.domain = "example.org";
	host.nat = nat;
	return host;
}

// Waits until the program's tray host thread ("Tray") runs: it starts in
// ReadyToRun, after the application object has taken over SIGINT and
// SIGTERM. Before that a signal would end the program the default way.
bool
wait_until_running(pid_t program)
{
	const std::filesystem::path tasks = "/proc/" + std::to_string(program) + "/task";
	return eventually([&] {
		std::error_code ignored;
		for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
			std::ifstream comm(task.path() / "comm");
			std::string name;
			if (std::getline(comm, name) && name == "Tray")
				return true;
		}
		return false;
	});
}

// The service answers "1" to every host, the echo gives kEchoAddress, and
// the settings file holds the hosts; false when a host could not be stored.
bool
serve_hosts(ReferenceService& service, const std::vector<StoredHost>& hosts)
{
	ServiceConfig config;
	for (const StoredHost& host : hosts)
		config.accounts.push_back({host.login, host.password, "1"});
	config.echoAddress = kEchoAddress;
	service.Configure(config);
	Prefs prefs;
	SettingsLayout::WriteFirstRunDefaults(prefs);
	for (const StoredHost& host : hosts) {
		if (SettingsLayout::AppendHost(prefs, host) != B_OK)
			return false;
	}
	return true;
}

}  // namespace

TEST(Program, FirstPassReportsEveryHostAndSigtermEndsItCleanly)
{
	const char* localAddress = std::getenv("ZEPHLY_NETNS_LOCAL_ADDRESS");
	if (!ReferenceService::InNamespace() || localAddress == nullptr)
		GTEST_SKIP() << "only inside tests/e2e/netns-run";
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	const StoredHost local = MakeHost("local@example.com", "home", false);
	const StoredHost gateway = MakeHost("nat@example.com", "office", true);
	TempSettingsDir settingsDir;
	ASSERT_TRUE(serve_hosts(service, {local, gateway}));

	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	const std::string expected = std::string("Resolved IP address: ") + localAddress
		+ "\nUpdate Successful!\n" + "Resolved IP address: " + kEchoAddress
		+ "\nUpdate Successful!\n";
	EXPECT_TRUE(program.WaitForOutput(expected)) << program.Output();
	ASSERT_TRUE(wait_until_running(program.Pid()));
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_EQ(program.Output(), expected);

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

TEST(Program, AStandardOutputWithoutReaderNeverEndsIt)
{
	if (!ReferenceService::InNamespace())
		GTEST_SKIP() << "only inside tests/e2e/netns-run";
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	const StoredHost gateway = MakeHost("nat@example.com", "office", true);
	TempSettingsDir settingsDir;
	ASSERT_TRUE(serve_hosts(service, {gateway}));

	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	// As under `zephly | head -c1` once head has gone, from the first line on.
	program.CloseOutput();
	// The update follows the address line, which met the closed pipe.
	EXPECT_TRUE(eventually([&] {
		std::vector<LoggedRequest> requests = service.Requests();
		return requests.size() == 2 && requests[1].path == "/update.php";
	})) << program.Errors();
	ASSERT_TRUE(wait_until_running(program.Pid()));
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << "ended by signal " << program.Wait() - 128;
}

TEST(Program, SigintEndsItCleanlyToo)
{
	if (!ReferenceService::InNamespace())
		GTEST_SKIP() << "only inside tests/e2e/netns-run";
	TempSettingsDir settingsDir;
	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	// A first-run start (no hosts) prints nothing and quits on SIGINT.
	ASSERT_TRUE(wait_until_running(program.Pid()));
	program.Kill(SIGINT);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_EQ(program.Output(), "");
}
