// The reference service accepts exactly the client's request form, so the
// exchange tests can trust what it accepts.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include <NetBuffer.h>
#include <NetEndpoint.h>

#include "Eventually.h"
#include "PrivateNetwork.h"
#include "ReferenceService.h"
#include "UpdateRequest.h"

namespace {

// Sends hand-written requests over real TCP connections to a reference service on the loopback
// address, then checks both the replies and the service's own log of what arrived. The tests
// configure the service first, then pass raw request text through Exchange, which gathers bytes
// until the peer closes, an error occurs or the 20-second timeout passes. A failed connection
// comes back as the text "no connection", so it shows up in a comparison instead of looking like
// an empty reply. The fixture skips or fails in SetUp, before a test body can use a service that
// is not ready.
std::string
Exchange(int port, const std::string& request)
{
	BNetEndpoint endpoint(SOCK_STREAM);
	endpoint.SetTimeout(20000000);
	if (endpoint.Connect("127.0.0.1", port) != 0)
		return "no connection";
	endpoint.Send(request.data(), request.size());
	BNetBuffer reply;
	while (endpoint.Receive(reply, 8192) > 0) {
	}
	return std::string(reinterpret_cast<const char*>(reply.Data()), reply.Size());
}

// Without a carriage return, find gives npos and the whole text is returned, so "no connection"
// stays readable in a failure.
std::string
StatusLine(const std::string& reply)
{
	return reply.substr(0, reply.find('\r'));
}

// The service that a test starts runs on a private network only.
class ReferenceServiceTest : public testing::Test {
protected:
	void SetUp() override
	{
		SKIP_WITHOUT_PRIVATE_NETWORK();
		ASSERT_TRUE(service.Ready()) << service.Error();
	}

	ReferenceService service;
};

}

TEST_F(ReferenceServiceTest, AcceptsOnlyTheClientsRequestForm)
{
	ServiceConfig config;
	config.accounts.push_back(ServiceAccount{"me", "pw", "1"});
	service.Configure(config);

	const std::string base = std::string("GET http://") + ServerName;
	// Holds one line feed only; each case adds the second one that ends the headers, which leaves
	// room to put other headers before it or bytes after it.
	const std::string agent = "User-Agent: BeOS Plix 1.0.0\n";
	const std::string update = base + "/update.php?username=me&pass=pw&host=h.d&ip=1.2.3.4";
	struct Case {
		const char* name;
		std::string request;
		const char* status;
	};
	const Case cases[] = {
		{"echo", base + "/ip.php HTTP/1.0\n" + agent + "\n", "HTTP/1.0 200 OK"},
		{"update", update + " HTTP/1.0\n" + agent + "\n", "HTTP/1.0 200 OK"},
		{"group",
			base + "/update.php?username=me&pass=pw&groupname=g&ip=1.2.3.4 HTTP/1.0\n" + agent
				+ "\n",
			"HTTP/1.0 200 OK"},
		{"carriage returns", update + " HTTP/1.0\r\n" + "User-Agent: x\r\n\r\n",
			"HTTP/1.0 400 Bad Request"},
		{"origin form", "GET /ip.php HTTP/1.0\n" + agent + "\n", "HTTP/1.0 400 Bad Request"},
		{"other server", "GET http://elsewhere.example/ip.php HTTP/1.0\n" + agent + "\n",
			"HTTP/1.0 400 Bad Request"},
		{"host header", base + "/ip.php HTTP/1.0\nHost: x\n" + agent + "\n",
			"HTTP/1.0 400 Bad Request"},
		{"no user agent", base + "/ip.php HTTP/1.0\n\n", "HTTP/1.0 400 Bad Request"},
		{"HTTP/1.1", base + "/ip.php HTTP/1.1\n" + agent + "\n", "HTTP/1.0 400 Bad Request"},
		{"lower-case hex",
			base + "/update.php?username=m%2ce&pass=pw&host=h.d&ip=1 HTTP/1.0\n" + agent + "\n",
			"HTTP/1.0 400 Bad Request"},
		{"plain reserved character",
			base + "/update.php?username=m+e&pass=pw&host=h.d&ip=1 HTTP/1.0\n" + agent + "\n",
			"HTTP/1.0 400 Bad Request"},
		{"keys out of order",
			base + "/update.php?pass=pw&username=me&host=h.d&ip=1 HTTP/1.0\n" + agent + "\n",
			"HTTP/1.0 400 Bad Request"},
		{"trailing bytes", update + " HTTP/1.0\n" + agent + "\nextra", "HTTP/1.0 400 Bad Request"},
	};
	for (const Case& entry : cases) {
		// RealPort turns the service's nominal port into the one to connect to; the log still
		// reports the nominal number, as the check for 80 below shows.
		std::string reply = Exchange(service.RealPort(80), entry.request);
		EXPECT_EQ(entry.status, StatusLine(reply)) << entry.name << ": " << reply;
	}
	std::vector<LoggedRequest> requests = service.Requests();
	// Refused requests are logged too, so all 13 cases must appear. The assertion also guards the
	// indexing that follows.
	ASSERT_EQ(std::size(cases), requests.size());
	EXPECT_EQ(cases[1].request, requests[1].raw);
	EXPECT_EQ(80, requests[1].port);
}

TEST_F(ReferenceServiceTest, RepliesEndInTheCodeLine)
{
	ServiceConfig config;
	config.accounts.push_back(ServiceAccount{"me", "pw", "11"});
	config.echoAddress = "198.51.100.4";
	service.Configure(config);
	const std::string agent = "User-Agent: BeOS Plix 1.0.0\n\n";
	const std::string base = std::string("GET http://") + ServerName;
	struct Case {
		std::string query;
		const char* lastLine;
	};
	// The right password yields the account's configured code, 11; a wrong password gives 3 and an
	// unknown user 4.
	const Case cases[] = {
		{"username=me&pass=pw&groupname=g&ip=1", "status:11"},
		{"username=me&pass=wrong&groupname=g&ip=1", "status:3"},
		{"username=nobody&pass=pw&groupname=g&ip=1", "status:4"},
	};
	for (const Case& entry : cases) {
		std::string reply = Exchange(service.RealPort(8254),
			base + "/update.php?" + entry.query + " HTTP/1.0\n" + agent);
		// Also proves that no newline follows the code: with one, the text after the last '\n'
		// would be empty.
		EXPECT_EQ(entry.lastLine, reply.substr(reply.rfind('\n') + 1)) << entry.query;
	}
	std::string echo = Exchange(service.RealPort(8254), base + "/ip.php HTTP/1.0\n" + agent);
	EXPECT_EQ("198.51.100.4", echo.substr(echo.rfind('\n') + 1));
	EXPECT_EQ(8254, service.Requests().back().port);
}

// A held request is answered, in full, only as the service stops; a stalled
// one never is, and its connection ends without a reply.
TEST_F(ReferenceServiceTest, AHeldRequestIsAnsweredAsTheServiceStopsAStalledOneNever)
{
	if (ReferenceService::InNamespace())
		ZEPHLY_SKIP() << "the runner's service outlives the test";
	struct Case {
		const char* mode;
		const char* reply;  // its last line; empty for none
	};
	const Case cases[] = {
		{"hold", "status:1"},
		{"stall", ""},
	};
	const std::string request = std::string("GET http://") + ServerName
		+ "/update.php?username=me&pass=pw&host=h.d&ip=1.2.3.4 HTTP/1.0\n"
		  "User-Agent: BeOS Plix 1.0.0\n\n";
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.mode);
		// On the heap so that the test can stop this service midway, apart from the fixture's own.
		auto stopped = std::make_unique<ReferenceService>();
		ASSERT_TRUE(stopped->Ready()) << stopped->Error();
		ServiceConfig config;
		config.accounts.push_back(ServiceAccount{"me", "pw", "1"});
		config.faults.push_back(ServiceFault{entry.mode, "/update.php"});
		stopped->Configure(config);
		// Read before the thread starts, so the thread never touches the service object that is
		// destroyed below.
		const int port = stopped->RealPort(80);
		// The async policy forces a separate thread; a deferred call would not send anything until
		// get().
		std::future<std::string> reply = std::async(std::launch::async,
			[&] { return Exchange(port, request); });
		// Without this wait, the check below could pass merely because the request had not arrived
		// yet.
		ASSERT_TRUE(eventually([&] { return stopped->Requests().size() == 1; }));
		// Logged, and not answered while the service runs.
		EXPECT_EQ(reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
		// Must come before get(): a held reply is released only by the stop, so waiting first
		// would run into Exchange's timeout.
		stopped.reset();
		const std::string got = reply.get();
		EXPECT_EQ(got.empty() ? got : got.substr(got.rfind('\n') + 1), entry.reply) << got;
	}
}
