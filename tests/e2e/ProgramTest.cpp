// The built zephly program as a user runs it, inside tests/e2e/netns-run:
// headless, with a settings file of two hosts (or one out of step), against
// the reference service on the real server name and ports.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Eventually.h"
#include "FakeJournal.h"
#include "NotificationDaemon.h"
#include "Prefs.h"
#include "ReferenceService.h"
#include "RosterPrograms.h"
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

const StoredHost kLocal = MakeHost("local@example.com", "home", false);
const StoredHost kGateway = MakeHost("nat@example.com", "office", true);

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

// Runs `ip` commands in the runner's namespace, which the test owns.
bool
ip(const std::string& arguments)
{
	return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The "ip=" value of every logged update, in order.
std::vector<std::string>
ReportedAddresses(const std::vector<LoggedRequest>& requests)
{
	std::vector<std::string> addresses;
	for (const LoggedRequest& request : requests) {
		if (request.path != "/update.php")
			continue;
		size_t start = request.raw.find("&ip=");
		size_t end = start == std::string::npos ? start : request.raw.find(' ', start);
		addresses.push_back(start == std::string::npos
				? std::string()
				: request.raw.substr(start + 4, end - start - 4));
	}
	return addresses;
}

// The value of `name` in a logged update request, as sent.
std::string
Parameter(const LoggedRequest& request, const std::string& name)
{
	size_t start = request.raw.find("?" + name + "=");
	if (start == std::string::npos)
		start = request.raw.find("&" + name + "=");
	if (start == std::string::npos)
		return std::string();
	start += name.size() + 2;
	return request.raw.substr(start, request.raw.find_first_of("& ", start) - start);
}

// Passes of two hosts (three requests each: the local host's update, the
// gateway host's echo and update) with the local host's address
// addresses[pass]: each the same bytes as pass `reference` but for it.
void
ExpectPassesAlikeButForTheAddress(const std::vector<LoggedRequest>& requests, size_t reference,
	const std::vector<std::string>& addresses)
{
	ASSERT_EQ(requests.size(), 3 * addresses.size());
	const std::string referenceValue = "ip=" + addresses[reference] + " ";
	for (size_t pass = 0; pass < addresses.size(); pass++) {
		SCOPED_TRACE("pass " + std::to_string(pass + 1));
		std::string sent = requests[3 * pass].raw;
		const std::string value = "ip=" + addresses[pass] + " ";
		ASSERT_NE(sent.find(value), std::string::npos);
		sent.replace(sent.find(value), value.size(), referenceValue);
		EXPECT_EQ(sent, requests[3 * reference].raw);
		EXPECT_EQ(requests[3 * pass + 1].raw, requests[3 * reference + 1].raw);
		EXPECT_EQ(requests[3 * pass + 2].raw, requests[3 * reference + 2].raw);
	}
}

}  // namespace

// Every case runs the program inside tests/e2e/netns-run, against the
// runner's reference service on its test network.
class Program : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!ReferenceService::InNamespace() || localAddress == nullptr)
			ZEPHLY_SKIP() << "only inside tests/e2e/netns-run";
	}

	// The address of this end of the runner's test network.
	const char* const localAddress = std::getenv("ZEPHLY_NETNS_LOCAL_ADDRESS");
};

TEST_F(Program, ANewAddressOnTheDefaultRouteBringsOnePassAndOtherLinksNone)
{
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	TempSettingsDir settingsDir;
	ASSERT_TRUE(serve_hosts(service, {kLocal, kGateway}));
	// A second link, up before the program starts, that never carries the
	// default route.
	ASSERT_TRUE(ip("link add zephly2 type veth peer name zephly3"));
	ASSERT_TRUE(ip("link set zephly2 up") && ip("link set zephly3 up"));
	ASSERT_TRUE(ip("addr add 198.18.0.1/24 dev zephly2"));
	// The namespace is shared with the other cases of this run.
	struct Restore {
		~Restore()
		{
			ip("link del zephly2");
			ip("addr flush dev zephly0");
			ip("addr add 192.0.2.10/24 dev zephly0");
			ip("route replace default via 192.0.2.1 dev zephly0");
		}
	} restore;
	auto moveTo = [](const char* address) {
		// Three changes at once: the old address and the default route
		// with it go, the new address comes, the route comes back.
		return ip("addr flush dev zephly0")
			&& ip(std::string("addr add ") + address + "/24 dev zephly0")
			&& ip("route add default via 192.0.2.1 dev zephly0");
	};
	auto pass = [](const char* address) {
		return std::string("Resolved IP address: ") + address + "\nUpdate Successful!\n"
			+ "Resolved IP address: " + kEchoAddress + "\nUpdate Successful!\n";
	};

	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	ASSERT_TRUE(program.WaitForOutput(pass("192.0.2.10"))) << program.Output();
	ASSERT_TRUE(wait_until_running(program.Pid()));

	ASSERT_TRUE(moveTo("192.0.2.11"));
	EXPECT_TRUE(program.WaitForOutput(pass("192.0.2.10") + pass("192.0.2.11"))) << program.Output();

	// Another link's new address moves nothing: no request within a bound
	// well past the watcher's settle time.
	ASSERT_TRUE(ip("addr add 198.18.0.2/24 dev zephly2"));
	EXPECT_FALSE(
		eventually([&] { return service.Requests().size() > 6; }, std::chrono::seconds(4)));

	ASSERT_TRUE(moveTo("192.0.2.12"));
	EXPECT_TRUE(program.WaitForOutput(pass("192.0.2.10") + pass("192.0.2.11") + pass("192.0.2.12")))
		<< program.Output();
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();

	// One pass per burst, the NAT host in each, nothing else.
	std::vector<LoggedRequest> requests = service.Requests();
	EXPECT_EQ(requests.size(), 9u);
	EXPECT_EQ(ReportedAddresses(requests),
		(std::vector<std::string>{"192.0.2.10", kEchoAddress, "192.0.2.11", kEchoAddress,
			"192.0.2.12", kEchoAddress}));
	// The same bytes but for the address; the settings file as it was.
	ExpectPassesAlikeButForTheAddress(requests, 0, {"192.0.2.10", "192.0.2.11", "192.0.2.12"});
	Prefs after;
	ASSERT_EQ(SettingsLayout::CountHosts(after), 2);
	EXPECT_EQ(SettingsLayout::ReadHost(after, 0), kLocal);
	EXPECT_EQ(SettingsLayout::ReadHost(after, 1), kGateway);
}

TEST_F(Program, FirstPassReportsEveryHostAndSigtermEndsItCleanly)
{
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	TempSettingsDir settingsDir;
	ASSERT_TRUE(serve_hosts(service, {kLocal, kGateway}));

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
	EXPECT_EQ(SettingsLayout::ReadHost(after, 0), kLocal);
	EXPECT_EQ(SettingsLayout::ReadHost(after, 1), kGateway);
}

// ThreadSanitizer's runtime adds a background thread of its own to a
// program built with it.
#if defined(__SANITIZE_THREAD__)
constexpr size_t kSanitizerThreads = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr size_t kSanitizerThreads = 1;
#else
constexpr size_t kSanitizerThreads = 0;
#endif
#else
constexpr size_t kSanitizerThreads = 0;
#endif

// The names of the program's threads, one entry per thread.
std::multiset<std::string>
thread_names(pid_t program)
{
	std::multiset<std::string> names;
	std::error_code ignored;
	const std::filesystem::path tasks = "/proc/" + std::to_string(program) + "/task";
	for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
		std::string name;
		if (std::getline(std::ifstream(task.path() / "comm"), name))
			names.insert(name);
	}
	return names;
}

// The signal watcher, the roster's server and the address watcher share the
// platform's one event loop. Unnamed threads carry the program's name: only
// the main thread and the headless display's remain so.
TEST_F(Program, ItsWatchersShareOneEventLoopThread)
{
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	TempSettingsDir settingsDir;
	ASSERT_TRUE(serve_hosts(service, {kLocal}));

	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	// After the first pass the update thread and its address watcher run.
	ASSERT_TRUE(program.WaitForOutput("Update Successful!\n")) << program.Output();
	ASSERT_TRUE(wait_until_running(program.Pid()));
	const std::multiset<std::string> names = thread_names(program.Pid());
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();

	std::string listed;
	for (const std::string& name : names)
		listed += " \"" + name + "\"";
	EXPECT_EQ(names.count("event loop"), 1u) << listed;
	EXPECT_LE(names.count("zephly"), 2u + kSanitizerThreads) << listed;
}

TEST_F(Program, AStandardOutputWithoutReaderNeverEndsIt)
{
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

TEST_F(Program, SigintEndsItCleanlyToo)
{
	TempSettingsDir settingsDir;
	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	// The program ends without the libraries' exit-time destructors: Qt's
	// free memory that Qt's D-Bus thread, still ending, uses, and some exits
	// died of a corrupted heap. A library of the test's tells when they run.
	ScopedEnv canary("LD_PRELOAD", EXIT_CANARY_PATH);
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	// A first-run start (no hosts) prints nothing but the way to add one,
	// and quits on SIGINT.
	ASSERT_TRUE(wait_until_running(program.Pid()));
	program.Kill(SIGINT);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_EQ(program.Output(), "");
	EXPECT_EQ(program.Errors(),
		"zephly: there are no hosts to update; add one with zephly-hosts add (see zephly-hosts "
		"--help)\n");
}

// A file whose "password" key is a value short, as a hand edit may leave it:
// zephly-hosts refuses to add a host there (its password would go beside
// the second host's login), and the program updates the one whole host
// alone, so no update sends one host's login with another's password. The
// file's bytes are kept beside it.
TEST_F(Program, AFileOutOfStepNeverSendsOneHostsLoginWithAnothersPassword)
{
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	TempSettingsDir settingsDir;
	const StoredHost third = MakeHost("third@example.com", "garden", false);
	ServiceConfig config;
	for (const StoredHost& host : {kLocal, kGateway, third})
		config.accounts.push_back({host.login, host.password, "1"});
	config.echoAddress = kEchoAddress;
	service.Configure(config);

	BMessage settings(kSettingsWhat);
	settings.AddRect(kSettingsWindowKey, kFirstRunFrame);
	settings.AddInt32(kUpdateDelayKey, kFirstRunDelay);
	ASSERT_EQ(SettingsLayout::AppendHost(settings, kLocal), B_OK);
	ASSERT_EQ(SettingsLayout::AppendHost(settings, kGateway), B_OK);
	settings.RemoveData(kPasswordKey, 1);
	std::vector<char> bytes(static_cast<size_t>(settings.FlattenedSize()));
	ASSERT_EQ(settings.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
	settingsDir.WriteSettingsFile(bytes);

	const std::string password = third.password + "\n";
	ChildProcess tool;
	ASSERT_TRUE(tool.Start(kHostsTool,
		{"add", "--login", third.login, "--password-stdin", "--hostname", third.hostname,
			"--domain", third.domain},
		&password));
	EXPECT_EQ(tool.Wait(), 1) << tool.Output();
	EXPECT_NE(tool.Errors().find(" is out of step: "), std::string::npos) << tool.Errors();
	EXPECT_EQ(settingsDir.ReadSettingsFile(), bytes);

	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	const std::string expected = std::string("Resolved IP address: ") + localAddress
		+ "\nUpdate Successful!\n";
	EXPECT_TRUE(program.WaitForOutput(expected)) << program.Output();
	ASSERT_TRUE(wait_until_running(program.Pid()));
	auto updates = [&] {
		std::vector<LoggedRequest> sent;
		for (const LoggedRequest& request : service.Requests()) {
			if (request.path == "/update.php")
				sent.push_back(request);
		}
		return sent;
	};
	// No second update within a bound well past a pass of three hosts.
	EXPECT_FALSE(eventually([&] { return updates().size() > 1; }, std::chrono::seconds(4)));
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_EQ(program.Output(), expected);

	for (const LoggedRequest& request : updates()) {
		const std::string login = Parameter(request, "username");
		const std::string sentPassword = Parameter(request, "pass");
		bool paired = false;
		for (const StoredHost& host : {kLocal, kGateway, third}) {
			paired = paired
				|| (login == UpdateRequest::PercentEncode(host.login.c_str())
					&& sentPassword == UpdateRequest::PercentEncode(host.password.c_str()));
		}
		EXPECT_TRUE(paired) << "sent " << login << " with " << sentPassword;
	}
	const std::string copy = settingsDir.SettingsFile() + ".damaged";
	EXPECT_NE(program.Errors().find("was out of step"), std::string::npos) << program.Errors();
	EXPECT_NE(program.Errors().find("kept in " + copy + ","), std::string::npos)
		<< program.Errors();
	EXPECT_EQ(TempSettingsDir::ReadFile(copy), bytes);
	Prefs after;
	ASSERT_EQ(after.status, B_OK);
	EXPECT_EQ(SettingsLayout::CheckHostKeys(after), B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(after), 1);
	EXPECT_EQ(SettingsLayout::ReadHost(after, 0), kLocal);
}

namespace {

// The lines of text that contain `part`.
std::vector<std::string>
LinesWith(const std::string& text, const std::string& part)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);) {
		if (line.find(part) != std::string::npos)
			lines.push_back(line);
	}
	return lines;
}

}  // namespace

// The machine on a private network (192.168.0.0/16) behind a router: the host
// without "Use NAT (Gateway)" is told of it on standard error and in a notice,
// once for each address it sends; the gateway host, whose echo here is
// private too, never is; the requests are what they would be without it. The
// Qt display (offscreen) sends the notices to the session bus of the test.
TEST_F(Program, APrivateAddressIsToldOncePerAddressAndTheRequestStaysTheSame)
{
	const std::filesystem::path module = std::filesystem::path(ZEPHLY_PATH).parent_path()
		/ "../lib/zephly/zephly_display_qt.so";
	// A build without the Qt display has no notices to hear from outside:
	// there the line on standard error and the requests are checked alone.
	const bool notices = std::filesystem::exists(module);
	std::optional<NotificationDaemon> bus;
	if (notices) {
		bus.emplace(false);
		if (bus->Missing())
			ZEPHLY_SKIP() << bus->Error();
		ASSERT_TRUE(bus->Ready()) << bus->Error();
		ASSERT_TRUE(bus->Monitor()) << bus->Error();
	}

	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	TempSettingsDir settingsDir;
	ASSERT_TRUE(serve_hosts(service, {kLocal, kGateway}));
	const char kPrivateEcho[] = "10.20.30.40";
	ServiceConfig config;
	for (const StoredHost& host : {kLocal, kGateway})
		config.accounts.push_back({host.login, host.password, "1"});
	config.echoAddress = kPrivateEcho;
	service.Configure(config);

	struct Restore {
		~Restore()
		{
			ip("addr flush dev zephly0");
			ip("addr add 192.0.2.10/24 dev zephly0");
			ip("route replace default via 192.0.2.1 dev zephly0");
		}
	} restore;
	auto moveTo = [](const std::string& address, const std::string& router) {
		return ip("addr flush dev zephly0") && ip("addr add " + address + "/24 dev zephly0")
			&& ip("route add default via " + router + " dev zephly0");
	};
	auto passes = [&](const std::vector<std::string>& addresses) {
		std::string text;
		for (const std::string& address : addresses)
			text += "Resolved IP address: " + address + "\nUpdate Successful!\n"
				+ "Resolved IP address: " + kPrivateEcho + "\nUpdate Successful!\n";
		return text;
	};
	ASSERT_TRUE(moveTo("192.168.77.10", "192.168.77.1"));

	ScopedEnv display("ZEPHLY_DISPLAY", notices ? "qt" : "headless");
	ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
	ScopedEnv noTrayWait("ZEPHLY_TRAY_WAIT_MS", "0");
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	ASSERT_TRUE(program.WaitForOutput(passes({"192.168.77.10"}))) << program.Output();
	ASSERT_TRUE(wait_until_running(program.Pid()));
	// Another private address is told again; a public one is not.
	ASSERT_TRUE(moveTo("192.168.77.11", "192.168.77.1"));
	ASSERT_TRUE(program.WaitForOutput(passes({"192.168.77.10", "192.168.77.11"})))
		<< program.Output();
	ASSERT_TRUE(moveTo("192.0.2.10", "192.0.2.1"));
	ASSERT_TRUE(program.WaitForOutput(passes({"192.168.77.10", "192.168.77.11", "192.0.2.10"})))
		<< program.Output();
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_EQ(program.Output(), passes({"192.168.77.10", "192.168.77.11", "192.0.2.10"}));

	auto told = [](const char* address) {
		return std::string("home.example.org sent the private address ") + address
			+ ", which nobody outside this network can reach: behind a router, turn on "
			  "\"Use NAT (Gateway)\" for it";
	};
	EXPECT_EQ(LinesWith(program.Errors(), "private"),
		(std::vector<std::string>{told("192.168.77.10"), told("192.168.77.11")}))
		<< program.Errors();
	// dbus-monitor prints each string argument as `   string "…"`; the body
	// is escaped, as no daemon says it reads plain text.
	const std::string monitored = notices ? bus->Monitored() : std::string();
	if (notices) {
		EXPECT_EQ(LinesWith(monitored, "private"),
			(std::vector<std::string>{"   string \"home.example.org: private address\"",
				"   string \"192.168.77.10 is a private address, which nobody outside this network "
				"can reach. Behind a router, turn on &quot;Use NAT (Gateway)&quot; for this "
				"host.\"",
				"   string \"home.example.org: private address\"",
				"   string \"192.168.77.11 is a private address, which nobody outside this network "
				"can reach. Behind a router, turn on &quot;Use NAT (Gateway)&quot; for this "
				"host.\""}))
			<< monitored;
	}

	// The same bytes in every pass but for the address sent.
	std::vector<LoggedRequest> requests = service.Requests();
	ASSERT_EQ(requests.size(), 9u);
	EXPECT_EQ(ReportedAddresses(requests),
		(std::vector<std::string>{"192.168.77.10", kPrivateEcho, "192.168.77.11", kPrivateEcho,
			"192.0.2.10", kPrivateEcho}));
	ExpectPassesAlikeButForTheAddress(requests, 2,
		{"192.168.77.10", "192.168.77.11", "192.0.2.10"});
	EXPECT_EQ(requests[6].raw,
		UpdateRequest::Update(kLocal.login.c_str(), kLocal.password.c_str(),
			kLocal.hostname.c_str(), kLocal.domain.c_str(), "", "192.0.2.10"));
}

// zephly --status asks the running program and prints each host in list
// order, two records of one name each on a line of its own; zephly --quit
// ends it as the tray menu's Quit does; neither starts a program. The
// program runs as under systemd with its standard error in the journal:
// the failure's line carries its priority, standard output stays as it is.
TEST_F(Program, StatusTellsEveryHostsLastResultAndQuitEndsIt)
{
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	TempSettingsDir settingsDir;
	// The same name as kLocal, but the service refuses its password.
	StoredHost refused = MakeHost("refused@example.com", "home", false);
	StoredHost group = MakeHost("group@example.com", "", false);
	group.domain = "";
	group.group = "family";
	ServiceConfig config;
	config.accounts = {{kLocal.login, kLocal.password, "1"},
		{refused.login, "another password", "1"}, {group.login, group.password, "11"}};
	service.Configure(config);
	{
		Prefs prefs;
		SettingsLayout::WriteFirstRunDefaults(prefs);
		for (const StoredHost& host : {kLocal, refused, group})
			ASSERT_EQ(SettingsLayout::AppendHost(prefs, host), B_OK);
	}

	ScopedEnv headless("ZEPHLY_DISPLAY", "headless");
	ScopedEnv zone("TZ", "UTC");
	ChildProcess program;
	const FakeJournalStart journal = under_fake_journal(ZEPHLY_PATH, {});
	ASSERT_TRUE(program.Start(journal.program, journal.arguments)) << program.Errors();
	const std::string resolved = std::string("Resolved IP address: ") + localAddress + "\n";
	const std::string pass = resolved + "Update Successful!\n" + resolved + "Bad Password.\n"
		+ resolved + "Group Update Successful!\n";
	ASSERT_TRUE(program.WaitForOutput(pass)) << program.Output();
	ASSERT_TRUE(wait_until_running(program.Pid()));

	// Any time of today's, in UTC; the address as sent.
	const std::string sent = std::regex_replace(localAddress, std::regex("\\."), "\\.");
	const std::string when = R"( \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000, address )" + sent
		+ R"(\)\n)";
	const std::regex expected(R"(home\.example\.org: Update Successful!)" + when
		+ R"(home\.example\.org: Bad Password\.)" + when
		+ R"(group family: Group Update Successful!)" + when);
	std::string output;
	std::string errors;
	// Each last result is kept just after its line is printed.
	EXPECT_TRUE(eventually([&] {
		ChildProcess status;
		if (!status.Start(ZEPHLY_PATH, {"--status"}))
			return false;
		const int exited = status.Wait();
		output = status.Output();
		errors = status.Errors();
		return exited == 0 && std::regex_match(output, expected);
	})) << output
		<< errors;
	EXPECT_EQ(errors, "");

	ChildProcess quit;
	ASSERT_TRUE(quit.Start(ZEPHLY_PATH, {"--quit"}));
	EXPECT_EQ(quit.Wait(), 0) << quit.Errors();
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_EQ(service.Requests().size(), 3u);
	EXPECT_EQ(program.Output(), pass);
	// With hosts, no word of adding one.
	EXPECT_EQ(program.Errors(), "<3>Update of home.example.org failed: Bad Password.\n");

	for (const char* option : {"--status", "--quit"}) {
		SCOPED_TRACE(option);
		ChildProcess none;
		ASSERT_TRUE(none.Start(ZEPHLY_PATH, {option}));
		EXPECT_EQ(none.Wait(), 1);
		EXPECT_EQ(none.Output(), "");
		EXPECT_EQ(none.Errors(), "zephly: Zephly Updater is not running\n");
	}
}
