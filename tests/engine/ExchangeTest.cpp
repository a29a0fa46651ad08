// The update client through the real network kit against the reference
// service: on loopback through the kit's redirect, or inside netns-run with
// the real server name and ports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <NetEndpoint.h>
#include <NetRedirect.h>

#include "OwnAddress.h"
#include "PrivateNetwork.h"
#include "ReferenceService.h"
#include "ServiceAddress.h"
#include "StdoutCapture.h"
#include "UpdateHost.h"
#include "UpdateRequest.h"
#include "UpdateResult.h"

namespace {

const char kLogin[] = "user@example.com";
// The distinctive value lets PasswordIsNeverPrinted search all collected output for it. It holds
// only letters, digits and a hyphen, so the expected requests can carry it as it stands, while the
// login's "@" appears there as %40.
const char kPassword[] = "Zq7-unique-password";
// Lies in a range reserved for documentation, so it cannot be mistaken for this machine's own
// address: a request or line that shows it took its address from the echo.
const char kEchoAddress[] = "203.0.113.7";
// The tail of every expected request. It begins with the space that ends the URL, so a search for
// "&ip=" + value + this tail matches only when the value stops exactly there.
const std::string kAgentAndEnd = " HTTP/1.0\nUser-Agent: BeOS Plix 1.0.0\n\n";

struct Outcome {
	int result;
	std::string output;
};

// Runs one update with standard output captured. The capture must exist before the call, and is
// finished only after the result is in, so the text holds what that one update printed and nothing
// of the test's own.
Outcome
Update(UpdateHost& host)
{
	StdoutCapture capture;
	int result = host.updateSettings();
	return Outcome{result, capture.Finish()};
}

// A non-empty group replaces the host name in the update: "family" gives "&groupname=family", an
// empty group gives "&host=home.example.org".
UpdateHost
MakeHost(bool nat, bool proxy, const char* group = "")
{
	UpdateHost host;
	host.setLogin(kLogin);
	host.setPassword(kPassword);
	host.setHostname("home");
	host.setDomain("example.org");
	host.setGroup(group);
	host.setProxy(proxy);
	host.setNat(nat);
	return host;
}

// The address a host without NAT reports: what the kit finds for a datagram
// endpoint, and inside the namespace the veth end's fixed address.
std::string
LocalAddressText()
{
	BNetEndpoint endpoint(SOCK_DGRAM);
	endpoint.Bind(0);
	in_addr address{};
	endpoint.LocalAddr().GetAddr(address, nullptr);
	// inet_ntoa returns a static buffer that a later call overwrites; returning a std::string
	// copies the text out in time.
	return inet_ntoa(address);
}

// What a host behind NAT sends before its update. It carries no login, so it is the same for every
// host.
std::string
EchoRequest()
{
	return std::string("GET http://") + ServerName + "/ip.php HTTP/1.0\n"
		"User-Agent: BeOS Plix 1.0.0\n\n";
}

int
FreePortWithoutListener()
{
	// Binding to port 0 makes the system pick a free port. The probe never listens, and the number
	// has to be read while it is still bound; a connection tried after that finds nobody there and
	// is refused.
	BNetEndpoint probe(SOCK_STREAM);
	probe.Bind(0);
	unsigned short port = 0;
	in_addr ignored;
	probe.LocalAddr().GetAddr(ignored, &port);
	return port;  // closed again when probe ends
}

// googletest builds a new fixture for each test, so each starts with its own service. Within one
// test the request log keeps growing, which is why the loops note its size first and count from
// there.
class Exchange : public ::testing::Test {
protected:
	void SetUp() override
	{
		SKIP_WITHOUT_PRIVATE_NETWORK();
		ASSERT_TRUE(service.Ready()) << service.Error();
	}

	// Undoes a redirect of the service's name to a port without listener.
	void RedirectToService()
	{
		// Clearing drops the redirects to the service along with the test's own, so outside the
		// namespace both ports must be set again. Inside it the service has its real name and
		// ports, and no redirect is wanted.
		BPrivate::NetRedirect::Clear();
		if (!ReferenceService::InNamespace()) {
			BPrivate::NetRedirect::Set(ServerName, 80, "127.0.0.1", service.RealPort(80));
			BPrivate::NetRedirect::Set(ServerName, 8254, "127.0.0.1", service.RealPort(8254));
		}
	}

	// Builds a whole new configuration each time, so the faults of one case are not carried into
	// the next. The code is the service's answer to the one account that the hosts from MakeHost
	// log in with.
	void Configure(const std::string& code, std::vector<ServiceFault> faults = {},
		std::optional<std::string> echo = std::string(kEchoAddress))
	{
		ServiceConfig config;
		config.accounts.push_back(ServiceAccount{kLogin, kPassword, code});
		config.echoAddress = echo;
		config.faults = std::move(faults);
		service.Configure(config);
	}

	// A NAT host's update against the service answering `code` with the
	// faults: the echoed address is printed, then the reply's message.
	void ExpectReply(const std::string& trace, const std::string& code,
		std::vector<ServiceFault> faults, const std::string& message, int result)
	{
		SCOPED_TRACE(trace);
		Configure(code, std::move(faults));
		// Behind NAT each run makes two exchanges, echo then update, so a fault can be aimed at
		// either path, and the printed address is a known constant rather than the machine's own.
		UpdateHost host = MakeHost(true, false);
		Outcome run = Update(host);
		// The whole output is compared, so a missing or additional line end fails too; the message
		// for code "9", for one, has none.
		EXPECT_EQ(std::string("Resolved IP address: ") + kEchoAddress + "\n" + message, run.output);
		EXPECT_EQ(result, run.result);
	}

	ReferenceService service;
};

}

// Compares each logged request byte for byte. The proxy switch alone decides the port, 8254 with
// it and 80 without, and it holds for the echo request as well as for the update.
TEST_F(Exchange, RequestsCarryExactBytesToTheRightPort)
{
	struct Case {
		const char* name;
		bool nat;
		bool proxy;
		const char* group;
		int port;
	};
	const Case cases[] = {
		{"nat, no proxy, host", true, false, "", 80},
		{"nat, proxy, host", true, true, "", 8254},
		{"no nat, no proxy, host", false, false, "", 80},
		{"no nat, proxy, group", false, true, "family", 8254},
		{"nat, no proxy, group", true, false, "family", 80},
	};
	Configure("1");
	const std::string local = LocalAddressText();
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.name);
		// The log still holds the earlier cases' requests; those of this case start at this index.
		size_t before = service.Requests().size();
		UpdateHost host = MakeHost(entry.nat, entry.proxy, entry.group);
		Outcome run = Update(host);
		std::string address = entry.nat ? kEchoAddress : local;
		EXPECT_EQ("Resolved IP address: " + address + "\nUpdate Successful!\n", run.output);
		EXPECT_EQ(0, run.result);

		std::string target = std::string(
			*entry.group != '\0' ? "&groupname=family" : "&host=home.example.org");
		// In the order of sending: a NAT host's echo request has to come first, since its answer
		// supplies the address in the update. Without NAT the update is the only request.
		std::vector<std::string> expected;
		if (entry.nat)
			expected.push_back(EchoRequest());
		expected.push_back(std::string("GET http://") + ServerName
			+ "/update.php?username=user%40example.com&pass=Zq7-unique-password" + target
			+ "&ip=" + address + kAgentAndEnd);

		std::vector<LoggedRequest> requests = service.Requests();
		// Fatal on purpose, because the loop below indexes the log by the expected count.
		ASSERT_EQ(before + expected.size(), requests.size());
		for (size_t i = 0; i < expected.size(); i++) {
			EXPECT_EQ(expected[i], requests[before + i].raw);
			EXPECT_EQ(entry.port, requests[before + i].port);
			EXPECT_EQ("200", requests[before + i].outcome);
		}
	}
}

// The hosts of a pass share one search for the machine's own address; a
// host behind NAT asks the service instead, and a failed search sends
// nothing and is made again by the next host.
TEST_F(Exchange, HostsOfAPassShareOneSearchForTheOwnAddress)
{
	// The three lists are read by different counters: nat and sent by host, answers by search. A
	// pass of four hosts may therefore use only one answer.
	struct Case {
		const char* name;
		std::vector<bool> nat;             // one entry per host of the pass
		std::vector<std::string> answers;  // of the searches in turn; "" fails
		std::vector<std::string> sent;     // each host's address; "" when nothing was sent
		size_t searches;
	};
	const std::vector<Case> cases = {
		{"found once", {false, true, false, false}, {"192.0.2.77", "192.0.2.78"},
			{"192.0.2.77", kEchoAddress, "192.0.2.77", "192.0.2.77"}, 1},
		{"found after a failure", {false, false, true, false}, {"", "192.0.2.79"},
			{"", "192.0.2.79", kEchoAddress, "192.0.2.79"}, 2},
	};
	Configure("1");
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.name);
		size_t searches = 0;
		// This and the own address below live outside the loop over hosts, as they must outlast
		// each host to be shared by the pass.
		ServiceAddress serviceOfPass(ServerName);
		// Takes the place of the real search: it counts its calls and plays the answers in turn.
		// An empty answer, or a call beyond the list, counts as a failed search.
		OwnAddress own([&](std::string& address, UpdateResult& result) {
			const std::string answer = searches < entry.answers.size() ? entry.answers[searches]
																	   : "";
			searches++;
			result.detail = "no address";
			address = answer;
			return !answer.empty();
		});
		for (size_t i = 0; i < entry.nat.size(); i++) {
			SCOPED_TRACE(i);
			size_t before = service.Requests().size();
			UpdateHost host = MakeHost(entry.nat[i], false);
			UpdateResult result;
			StdoutCapture errors(stderr);
			StdoutCapture output;
			const int status = host.updateSettings(&result, &serviceOfPass, &own);
			// Both captures end before the first check, because googletest reports failures on
			// standard output and they would vanish into the capture.
			const std::string printed = output.Finish();
			errors.Finish();
			std::vector<LoggedRequest> requests = service.Requests();
			if (entry.sent[i].empty()) {
				EXPECT_EQ(-1, status);
				EXPECT_EQ("no address", result.detail);
				EXPECT_EQ(UpdateResult::Failure::kNoOwnAddress, result.failure);
				// An unchanged log size proves that a host without an address did not contact the
				// service at all.
				EXPECT_EQ(before, requests.size());
				continue;
			}
			EXPECT_EQ(0, status);
			EXPECT_EQ("Resolved IP address: " + entry.sent[i] + "\nUpdate Successful!\n", printed);
			// Guards the back() below, which must be a request of this host and not one left from
			// the host before. The space after the address in that search keeps a longer address
			// from matching.
			ASSERT_LT(before, requests.size());
			EXPECT_NE(std::string::npos, requests.back().raw.find("&ip=" + entry.sent[i] + " "));
		}
		EXPECT_EQ(entry.searches, searches);
	}
}

// The first host has the proxy turned on by MakeHost and off again here, so its port must go back
// to 80. The second is built through the long constructor instead of the setters, and must end at
// the same port.
TEST_F(Exchange, PortFollowsTheProxySwitch)
{
	Configure("1");
	UpdateHost host = MakeHost(false, true);
	host.setProxy(false);
	UpdateHost tenArguments(kLogin, kPassword, "home", "example.org", "", true, false, 30, 80, 30);
	for (UpdateHost* entry : {&host, &tenArguments}) {
		size_t before = service.Requests().size();
		EXPECT_EQ(0, Update(*entry).result);
		std::vector<LoggedRequest> requests = service.Requests();
		// Exactly one new request means neither host asked for the echo, so back() is the update
		// itself.
		ASSERT_EQ(before + 1, requests.size());
		EXPECT_EQ(80, requests.back().port);
	}
}

TEST_F(Exchange, EveryValueReachesTheServiceEncoded)
{
	// Space, "&", "=", "%" and "+" would each change the meaning of a query if sent raw. The last
	// byte is outside ASCII and must become the single %E9, not a two-byte UTF-8 form.
	const std::string awkward = "a b&c=d%e+f\xE9";
	const std::string encoded = "a%20b%26c%3Dd%25e%2Bf%E9";
	ServiceConfig config;
	// The account holds the plain values, so the "1" comes back only if the service decodes the
	// request to exactly these bytes.
	config.accounts.push_back(ServiceAccount{awkward, awkward, "1"});
	config.echoAddress = "1.2.3.4&x=y";
	service.Configure(config);

	UpdateHost host;
	host.setLogin(awkward.c_str());
	host.setPassword(awkward.c_str());
	host.setHostname(awkward.c_str());
	host.setDomain(awkward.c_str());
	host.setNat(true);
	Outcome run = Update(host);
	EXPECT_EQ("Resolved IP address: 1.2.3.4&x=y\nUpdate Successful!\n", run.output);
	EXPECT_EQ(0, run.result);
	std::vector<LoggedRequest> requests = service.Requests();
	ASSERT_EQ(2u, requests.size());
	// The dot that joins host name and domain is sent plain, between two values that are encoded.
	EXPECT_EQ(std::string("GET http://") + ServerName + "/update.php?username=" + encoded + "&pass="
			+ encoded + "&host=" + encoded + "." + encoded + "&ip=1.2.3.4%26x%3Dy" + kAgentAndEnd,
		requests[1].raw);
}

TEST_F(Exchange, EveryReplyCodeHasItsMessageAndResult)
{
	struct Case {
		const char* code;
		const char* message;
		int result;
	};
	// Only "1" and "11" give 0; even "0", already set, gives -1. The last three rows show that the
	// reply is matched whole: "1x" is not taken for "1", and a number outside the table falls back
	// to the unknown error.
	const Case cases[] = {
		{"0", "Already Set.\n", -1},
		{"1", "Update Successful!\n", 0},
		{"2", "Bad Host Name.\n", -1},
		{"3", "Bad Password.\n", -1},
		{"4", "Bad Username.\n", -1},
		{"5", "Unknown Error.\n", -1},
		{"6", "Terms of Service Violation!\n", -1},
		{"7", "Private IP Error.\n", -1},
		{"8", "Host Disabled.\n", -1},
		{"9", "This host is a redirect.", -1},
		{"10", "Bad Group.\n", -1},
		{"11", "Group Update Successful!\n", 0},
		{"12", "Group Already Set.\n", -1},
		{"99", "IP Release Disabled.\n", -1},
		{"", "Unknown Error.\n", -1},
		{"1x", "Unknown Error.\n", -1},
		{"13", "Unknown Error.\n", -1},
	};
	for (const Case& entry : cases) {
		ExpectReply(std::string("code \"") + entry.code + "\"", entry.code, {}, entry.message,
			entry.result);
	}
}

TEST_F(Exchange, EmptyEchoAddressIsPrintedAndSentEmpty)
{
	// An empty echo is a valid answer here, not a failure: the update still goes out, with nothing
	// after "ip=".
	Configure("1", {}, std::string());
	UpdateHost host = MakeHost(true, false);
	Outcome run = Update(host);
	EXPECT_EQ("Resolved IP address: \nUpdate Successful!\n", run.output);
	std::vector<LoggedRequest> requests = service.Requests();
	ASSERT_EQ(2u, requests.size());
	EXPECT_NE(std::string::npos, requests[1].raw.find("&ip=" + kAgentAndEnd));
}

TEST_F(Exchange, ControlBytesOfTheEchoArePrintedAsQuestionMarksAndSentAsTheyCame)
{
	struct Case {
		std::string echo;
		std::string shown;
		std::string sent;
	};
	// Bytes 0x20 to 0x7e are shown as they are and each other byte becomes one "?". In the second
	// row 01, 7f, 9b, c3 and a9 give five of them, "~" and the space stay, and the carriage return
	// gives the sixth. The request instead encodes the original bytes, so nothing is lost on the
	// way to the service.
	const Case cases[] = {
		// Sets the terminal's title, then hides what follows.
		{"\x1b]0;pwn\x07\x1b[8m1.2", "?]0;pwn??[8m1.2", "%1B%5D0%3Bpwn%07%1B%5B8m1.2"},
		{std::string("\x01\x7f\x9b\xc3\xa9\x7e\x20\r", 8), "?????~ ?", "%01%7F%9B%C3%A9~%20%0D"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.shown);
		Configure("1", {}, entry.echo);
		UpdateHost host = MakeHost(true, false);
		Outcome run = Update(host);
		EXPECT_EQ("Resolved IP address: " + entry.shown + "\nUpdate Successful!\n", run.output);
		std::vector<LoggedRequest> requests = service.Requests();
		ASSERT_FALSE(requests.empty());
		EXPECT_NE(std::string::npos, requests.back().raw.find("&ip=" + entry.sent + kAgentAndEnd))
			<< requests.back().raw;
	}
}

TEST_F(Exchange, FailuresPrintTheirMessageOnly)
{
	struct Case {
		const char* name;
		bool nat;
		bool listener;
		std::vector<ServiceFault> faults;
		const char* output;  // "%s" stands for the address line
	};
	// The address line is printed once the address is known and before the update connects, so it
	// remains when the update fails. When the echo fails there is no address and hence no such
	// line.
	const std::vector<Case> cases = {
		{"update without listener", false, false, {}, "%s"},
		{"echo without listener", true, false, {}, "Could Not Connect to resolve NAT address\n"},
		{"echo closes without reply", true, true, {{"close", "/ip.php"}}, ""},
		{"update closes without reply", true, true, {{"close", "/update.php"}}, "%s"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.name);
		Configure("1", entry.faults);
		// Replaces the redirect for port 80 only, which is enough because the hosts here use no
		// proxy. It would stay in force for later cases, hence the call to RedirectToService at
		// the end of the loop.
		if (!entry.listener)
			BPrivate::NetRedirect::Set(ServerName, 80, "127.0.0.1", FreePortWithoutListener());
		UpdateHost host = MakeHost(entry.nat, false);
		Outcome run = Update(host);
		std::string expected = entry.output;
		std::string address = entry.nat ? kEchoAddress : LocalAddressText();
		if (expected == "%s")
			expected = "Resolved IP address: " + address + "\n";
		EXPECT_EQ(expected, run.output);
		EXPECT_EQ(-1, run.result);
		RedirectToService();
	}
}

// What the application hears of each update, and the one stderr line of a
// host the service does not hold afterwards.
TEST_F(Exchange, ResultAndErrorLineNameTheReason)
{
	enum Reach {
		kService,
		kNoListener,
		// A name the resolver refuses at once (an empty label), without
		// asking any name server.
		kNoName,
	};
	using Failure = UpdateResult::Failure;
	// The result's held, reached and detail are compared with `expected`, while the failure kind
	// has its own field so that rows without one can leave it out. A refusal such as "Bad
	// Password." has no failure kind: the service was reached and gave an answer.
	struct Case {
		const char* name;
		const char* code;
		std::vector<ServiceFault> faults;
		Reach reach;
		UpdateResult expected;
		Failure failure = Failure::kNone;
		bool nat = false;
	};
	// "Already Set." counts as held although updateSettings returns -1 for it, so the return value
	// alone does not tell whether the service has the host. Whatever goes wrong during the echo is
	// kEchoUnreachable; only the detail tells a refused connection from a time limit.
	const std::vector<Case> cases = {
		{"taken", "1", {}, kService, {true, true, "Update Successful!", ""}},
		{"already set", "0", {}, kService, {true, true, "Already Set.", ""}},
		{"refused", "3", {}, kService, {false, true, "Bad Password.", ""}},
		{"no listener", "1", {}, kNoListener, {false, false, "connection refused", ""},
			Failure::kNoConnection},
		{"no such name", "1", {}, kNoName, {false, false, "name not found", ""},
			Failure::kNameNotFound},
		{"closed without reply", "1", {{"close", "/update.php"}}, kService,
			{false, false, "no reply", ""}, Failure::kNoReply},
		{"stalled", "1", {{"stall", "/update.php"}}, kService, {false, false, "time limit", ""},
			Failure::kTimeLimit},
		{"echo without listener", "1", {}, kNoListener, {false, false, "connection refused", ""},
			Failure::kEchoUnreachable, true},
		{"echo closed without reply", "1", {{"close", "/ip.php"}}, kService,
			{false, false, "no reply", ""}, Failure::kEchoUnreachable, true},
		{"echo stalled", "1", {{"stall", "/ip.php"}}, kService, {false, false, "time limit", ""},
			Failure::kEchoUnreachable, true},
		{"taken after the echo", "1", {}, kService, {true, true, "Update Successful!", ""},
			Failure::kNone, true},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.name);
		Configure(entry.code, entry.faults);
		if (entry.reach == kNoListener)
			BPrivate::NetRedirect::Set(ServerName, 80, "127.0.0.1", FreePortWithoutListener());
		if (entry.reach == kNoName)
			BPrivate::NetRedirect::Set(ServerName, 80, "no..such", 80);
		UpdateHost host = MakeHost(entry.nat, false);
		host.setTimeout(5);  // half a second, for the stalled service
		UpdateResult result;
		StdoutCapture errors(stderr);
		{
			// The inner scope ends the capture of standard output, whose text is not needed here,
			// before standard error is read and the checks begin.
			StdoutCapture output;
			host.updateSettings(&result);
		}
		std::string errorText = errors.Finish();
		EXPECT_EQ(result.held, entry.expected.held);
		EXPECT_EQ(result.reached, entry.expected.reached);
		EXPECT_EQ(result.detail, entry.expected.detail);
		EXPECT_EQ(result.failure, entry.failure);
		// A held host must leave standard error empty, and any other must give exactly one line
		// that ends in the same detail as the result.
		EXPECT_EQ(errorText,
			entry.expected.held
				? std::string()
				: "Update of home.example.org failed: " + entry.expected.detail + "\n");
		RedirectToService();
	}
}

TEST_F(Exchange, StalledServiceGivesUpAfterTheTimeLimit)
{
	struct Case {
		const char* path;
		std::string output;
	};
	// A stall in the echo leaves nothing to print; a stall in the update comes after the address
	// line.
	const Case cases[] = {
		{"/ip.php", ""},
		{"/update.php", std::string("Resolved IP address: ") + kEchoAddress + "\n"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.path);
		Configure("1", {{"stall", entry.path}});
		UpdateHost host = MakeHost(true, false);
		host.setTimeout(5);  // half a second
		// The steady clock is not moved by changes to the system time, which could otherwise spoil
		// the measurement.
		auto start = std::chrono::steady_clock::now();
		Outcome run = Update(host);
		auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
			std::chrono::steady_clock::now() - start)
						   .count();
		EXPECT_EQ(entry.output, run.output);
		EXPECT_EQ(-1, run.result);
		// Far above the half second set, so a slow machine still passes while an update that waits
		// without a limit does not. The cast drops fractions: 19.9 seconds counts as 19.
		EXPECT_LT(seconds, 20);
	}
}

TEST_F(Exchange, UnusualRepliesAreReadWhole)
{
	struct Case {
		const char* fault;
		const char* message;
		int result;
	};
	// Each fault changes how the reply to the update is delivered, while the code stays "1", so a
	// result other than 0 comes from the reading alone.
	const Case cases[] = {
		{"split", "Update Successful!\n", 0},
		{"nolf", "Update Successful!\n", 0},
		{"pad=3000", "Update Successful!\n", 0},
		// Only the first 8192 bytes are read: the last of them is padding.
		{"oversize", "Unknown Error.\n", -1},
	};
	for (const Case& entry : cases)
		ExpectReply(entry.fault, "1", {{entry.fault, "/update.php"}}, entry.message, entry.result);
	// An echo split in two still yields the whole address.
	ExpectReply("split echo", "1", {{"split", "/ip.php"}}, "Update Successful!\n", 0);
}

TEST_F(Exchange, PasswordIsNeverPrinted)
{
	// Four fault sets, four codes and both NAT settings give 32 updates, which cover successes,
	// refusals, an unknown code and a lost reply.
	const std::vector<std::vector<ServiceFault>> faultSets = {{}, {{"close", "/update.php"}},
		{{"nolf", ""}}, {{"split", ""}}};
	std::string everything;
	for (const std::string code : {"1", "3", "9", "junk"}) {
		for (const auto& faults : faultSets) {
			Configure(code, faults);
			for (bool nat : {false, true}) {
				// The host without NAT uses a group, so both forms of the update request are
				// tried.
				UpdateHost host = MakeHost(nat, false, nat ? "" : "family");
				everything += Update(host).output;
			}
		}
	}
	// Shows that output was really collected; with an empty string the two checks below would pass
	// without proving anything.
	EXPECT_NE(std::string::npos, everything.find("Resolved IP address: "));
	EXPECT_EQ(std::string::npos, everything.find(kPassword));
	// The first three characters alone would give away a password printed only in part.
	EXPECT_EQ(std::string::npos, everything.find("Zq7"));
}

TEST_F(Exchange, LocalAddressInsideTheNamespaceIsTheVethAddress)
{
	const char* expected = std::getenv("ZEPHLY_NETNS_LOCAL_ADDRESS");
	// The null check has to come before the expected text is built, since a std::string cannot be
	// joined with a null pointer.
	if (!ReferenceService::InNamespace() || expected == nullptr)
		ZEPHLY_SKIP() << "only inside tests/e2e/netns-run";
	Configure("1");
	UpdateHost host = MakeHost(false, false);
	Outcome run = Update(host);
	EXPECT_EQ(std::string("Resolved IP address: ") + expected + "\nUpdate Successful!\n",
		run.output);
}
