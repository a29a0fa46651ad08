// The network kit over loopback: buffers, addresses, endpoints, time limits,
// the redirect seam and the local-address rule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <NetAddress.h>
#include <NetBuffer.h>
#include <NetEndpoint.h>
#include <NetRedirect.h>

#include "PrivateLocalAddress.h"

namespace {

// bigtime_t counts microseconds, so this is 0.2 seconds. The 20000000 used elsewhere is 20
// seconds, a ceiling that turns a hang into a failure.
const bigtime_t kShortLimit = 200000;

// A listening stream endpoint on a free loopback port.
struct Listener {
	// Binding to port 0 lets the system pick a free port, so tests running side by side do not
	// collide. The number exists only after Bind, which is why it is read back through LocalAddr.
	// The checks are EXPECT because gtest's ASSERT macros return from the function and cannot be
	// used in a constructor.
	Listener()
	{
		endpoint.SetReuseAddr(true);
		EXPECT_EQ(B_OK, endpoint.Bind(BNetAddress("127.0.0.1", 0)));
		EXPECT_EQ(B_OK, endpoint.Listen());
		in_addr ignored;
		endpoint.LocalAddr().GetAddr(ignored, &port);
		endpoint.SetTimeout(20000000);
	}

	BNetEndpoint endpoint{SOCK_STREAM};
	unsigned short port = 0;
};

// The cast cuts off fractions, so 19.9 seconds count as 19. The steady clock keeps the result
// right when the wall clock is changed during a test.
long
SecondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration_cast<std::chrono::seconds>(
		std::chrono::steady_clock::now() - start)
		.count();
}

// The result is in network byte order, the form that in_addr holds and inet_ntoa expects.
in_addr
Address(const char* text)
{
	in_addr address{};
	inet_pton(AF_INET, text, &address);
	return address;
}

}

TEST(NetBuffer, DataComesOutInTheOrderItWentIn)
{
	BNetBuffer buffer(0);
	EXPECT_EQ(0u, buffer.Size());
	// AppendString adds the three letters without a terminating NUL. The total below is therefore
	// 3 + 4 + 2 + 1 + 5 = 15 bytes.
	EXPECT_EQ(B_OK, buffer.AppendString("GET"));
	EXPECT_EQ(3u, buffer.Size());
	EXPECT_EQ(B_OK, buffer.AppendUint32(0x01020304));
	EXPECT_EQ(B_OK, buffer.AppendUint16(0xBEEF));
	EXPECT_EQ(B_OK, buffer.AppendUint8(7));
	EXPECT_EQ(B_OK, buffer.AppendData("\0tail", 5));
	EXPECT_EQ(15u, buffer.Size());
	// Integers are stored high byte first whatever the machine's own order: 0x01020304 becomes 01
	// 02 03 04. The offset 3 skips "GET".
	EXPECT_EQ(0, std::memcmp(buffer.Data() + 3, "\x01\x02\x03\x04\xBE\xEF", 6));

	char text[16];
	// The NUL written to text does not come out of the buffer: only "GE" is taken, so "T" is the
	// next byte.
	EXPECT_EQ(B_OK, buffer.RemoveString(text, 3));
	EXPECT_STREQ("GE", text);  // size - 1 characters and the NUL
	uint8 letter;
	EXPECT_EQ(B_OK, buffer.RemoveUint8(letter));
	EXPECT_EQ('T', letter);
	uint32 word;
	uint16 half;
	uint8 byte;
	EXPECT_EQ(B_OK, buffer.RemoveUint32(word));
	EXPECT_EQ(B_OK, buffer.RemoveUint16(half));
	EXPECT_EQ(B_OK, buffer.RemoveUint8(byte));
	EXPECT_EQ(0x01020304u, word);
	EXPECT_EQ(0xBEEF, half);
	EXPECT_EQ(7, byte);
	// A NUL ends the text and is taken with it.
	EXPECT_EQ(B_OK, buffer.RemoveString(text, sizeof(text)));
	EXPECT_STREQ("", text);
	EXPECT_EQ(4u, buffer.Size());

	char tail[8];
	// A removal that asks for more than is left fails as a whole. Asking for 5 of the 4 bytes
	// takes none of them.
	EXPECT_EQ(B_BAD_VALUE, buffer.RemoveData(tail, 5));
	EXPECT_EQ(4u, buffer.Size());
	// No NUL follows "tail" in the buffer, so here the text ends where the data ends.
	EXPECT_EQ(B_OK, buffer.RemoveString(text, sizeof(text)));
	EXPECT_STREQ("tail", text);
	EXPECT_EQ(0u, buffer.Size());
	// A size of 0 leaves no room even for the NUL, so it is refused instead of yielding an empty
	// string.
	EXPECT_EQ(B_BAD_VALUE, buffer.RemoveString(text, 0));
	EXPECT_EQ(B_BAD_VALUE, buffer.AppendString(nullptr));
}

TEST(NetBuffer, ManyRemovalsKeepTheRestIntact)
{
	BNetBuffer buffer;
	std::string expected;
	for (int i = 0; i < 5000; i++) {
		std::string piece = std::to_string(i) + ",";
		buffer.AppendString(piece.c_str());
		expected += piece;
	}
	std::string taken;
	// Each removal takes up to 6 characters. The pieces add up to 23890 bytes, which makes 3981
	// full chunks and a last one of 4, and the cuts fall anywhere within a number.
	char chunk[7];
	while (buffer.Size() > 0) {
		// ASSERT rather than EXPECT: a removal that kept failing would leave Size() above 0 and
		// the loop would never end.
		ASSERT_EQ(B_OK, buffer.RemoveString(chunk, sizeof(chunk)));
		taken += chunk;
	}
	EXPECT_EQ(expected, taken);
}

TEST(NetAddress, HoldsAnIPv4AddressAndPort)
{
	BNetAddress address("127.0.0.1", 8254);
	ASSERT_EQ(B_OK, address.InitCheck());
	char text[16];
	unsigned short port = 0;
	EXPECT_EQ(B_OK, address.GetAddr(text, sizeof(text), &port));
	EXPECT_STREQ("127.0.0.1", text);
	EXPECT_EQ(8254, port);
	in_addr raw;
	EXPECT_EQ(B_OK, address.GetAddr(raw, nullptr));
	EXPECT_STREQ("127.0.0.1", inet_ntoa(raw));

	// Room for four characters and the NUL. A text that does not fit is cut and still reported as
	// B_OK, so the status alone does not tell a caller that the address is complete.
	char small[5];
	EXPECT_EQ(B_OK, address.GetAddr(small, sizeof(small), nullptr));
	EXPECT_STREQ("127.", small);

	// Ports end at 65535. Cut to 16 bits, 70000 would silently become 4464, so it has to be
	// refused before it is narrowed.
	EXPECT_EQ(B_BAD_VALUE, BNetAddress(Address("1.2.3.4"), 70000).InitCheck());
	BNetAddress wildcard;
	EXPECT_EQ(B_OK, wildcard.InitCheck());
	EXPECT_EQ(B_OK, wildcard.GetAddr(raw));
	EXPECT_EQ(htonl(INADDR_ANY), raw.s_addr);
}

TEST(NetEndpoint, StreamCarriesDataBothWays)
{
	Listener listener;
	BNetEndpoint client(SOCK_STREAM);
	ASSERT_EQ(B_OK, client.InitCheck());
	client.SetNonBlocking(false);
	client.SetTimeout(20000000);
	// Connecting before Accept works in a single thread because the system completes the
	// connection and queues it on the listening socket.
	ASSERT_EQ(0, client.Connect("127.0.0.1", listener.port));
	std::unique_ptr<BNetEndpoint> server(listener.endpoint.Accept());
	ASSERT_NE(nullptr, server);
	server->SetTimeout(20000000);

	BNetBuffer request;
	request.AppendString("hello over loopback");
	EXPECT_EQ(19, client.Send(request, 0));
	EXPECT_EQ(19u, request.Size());  // sending leaves the bytes in the buffer

	BNetBuffer received;
	std::string text;
	// A stream may deliver the 19 bytes in several parts. The loop relies on Receive adding to the
	// buffer: text is rebuilt each time from everything received so far.
	while (text.size() < 19) {
		int32 count = server->Receive(received, 8192, 0);
		ASSERT_GT(count, 0);
		text.assign(reinterpret_cast<const char*>(received.Data()), received.Size());
	}
	EXPECT_EQ("hello over loopback", text);

	EXPECT_EQ(5, server->Send("reply", 5));
	// Zeroed because Receive stores only the five bytes sent; the zero after them ends the string
	// for the comparison.
	char answer[16] = {};
	EXPECT_EQ(5, client.Receive(answer, sizeof(answer)));
	EXPECT_STREQ("reply", answer);

	char text16[16];
	unsigned short port;
	client.RemoteAddr().GetAddr(text16, sizeof(text16), &port);
	EXPECT_STREQ("127.0.0.1", text16);
	EXPECT_EQ(listener.port, port);

	server->Close();
	EXPECT_EQ(0, client.Receive(answer, sizeof(answer)));  // the peer closed
	// Writing to a closed peer is an error status, not a signal that ends
	// the test process.
	int32 result = 1;
	// The first sends may still succeed, since the system accepts data before it learns that the
	// peer is gone. Up to 50 tries give the error time to arrive.
	for (int i = 0; i < 50 && result > 0; i++)
		result = client.Send("x", 1);
	EXPECT_LT(result, 0);
}

TEST(NetEndpoint, FailuresAreStatusCodes)
{
	// Binding and then closing yields a port number that was free a moment ago and has no listener
	// now, so the connection is refused at once.
	Listener closedListener;
	unsigned short closedPort = closedListener.port;
	closedListener.endpoint.Close();

	BNetEndpoint client(SOCK_STREAM);
	client.SetTimeout(20000000);
	EXPECT_EQ(B_NET_CONNECTION_REFUSED, client.Connect("127.0.0.1", closedPort));
	EXPECT_EQ(B_BAD_VALUE, client.Connect("127.0.0.1", 70000));
	EXPECT_EQ(B_BAD_VALUE, client.Connect(nullptr, 80));
	// The endpoint stays usable after a failed connect.
	Listener listener;
	EXPECT_EQ(0, client.Connect("127.0.0.1", listener.port));

	// Close is final, unlike a failed connect: afterwards even Connect returns B_NO_INIT and does
	// not open a new socket.
	client.Close();
	EXPECT_LT(client.InitCheck(), 0);
	char byte;
	EXPECT_EQ(B_NO_INIT, client.Receive(&byte, 1));
	EXPECT_EQ(B_NO_INIT, client.Send("x", 1));
	EXPECT_EQ(B_NO_INIT, client.Connect("127.0.0.1", listener.port));

	BNetEndpoint unsupported(AF_INET6, SOCK_STREAM, 0);
	EXPECT_LT(unsupported.InitCheck(), 0);
	BNetEndpoint badType(12345);
	EXPECT_LT(badType.InitCheck(), 0);
}

TEST(NetEndpoint, BlockingCallsGiveUpAtTheTimeLimit)
{
	Listener listener;
	BNetEndpoint client(SOCK_STREAM);
	client.SetTimeout(kShortLimit);
	// This succeeds although nobody has called Accept yet. The queued connection is the one that
	// the first Accept below picks up.
	ASSERT_EQ(0, client.Connect("127.0.0.1", listener.port));

	// Three calls run into the limit, two receives and the second Accept, so about 0.6 seconds
	// pass. The bound of 20 leaves room for a slow machine.
	auto start = std::chrono::steady_clock::now();
	char byte;
	EXPECT_EQ(B_TIMED_OUT, client.Receive(&byte, 1));
	BNetBuffer buffer;
	EXPECT_EQ(B_TIMED_OUT, client.Receive(buffer, 8192));
	EXPECT_EQ(0u, buffer.Size());
	listener.endpoint.SetTimeout(kShortLimit);
	std::unique_ptr<BNetEndpoint> first(listener.endpoint.Accept());
	EXPECT_NE(nullptr, first);
	EXPECT_EQ(nullptr, listener.endpoint.Accept());  // nobody else is coming
	EXPECT_LT(SecondsSince(start), 20);

	client.SetNonBlocking(true);
	// In non-blocking mode the status is B_WOULD_BLOCK, not B_TIMED_OUT, although the time limit
	// is still set.
	EXPECT_EQ(B_WOULD_BLOCK, client.Receive(&byte, 1));
}

TEST(NetEndpoint, ConnectGivesUpWhenTheListenerNeverAnswers)
{
	// A listener whose queue is full drops further connection requests, so
	// a connect to it waits: the time limit must end the wait.
	BNetEndpoint full(SOCK_STREAM);
	ASSERT_EQ(B_OK, full.Bind(BNetAddress("127.0.0.1", 0)));
	ASSERT_EQ(B_OK, full.Listen(0));
	unsigned short port;
	in_addr ignored;
	full.LocalAddr().GetAddr(ignored, &port);

	// The earlier clients must stay alive: their open connections are what keeps the queue full.
	std::vector<std::unique_ptr<BNetEndpoint>> clients;
	status_t status = B_OK;
	auto start = std::chrono::steady_clock::now();
	// How many connections fit before the queue is full is up to the system, so the loop tries up
	// to eight and stops at the first that fails.
	for (int i = 0; i < 8 && status == B_OK; i++) {
		clients.push_back(std::make_unique<BNetEndpoint>(SOCK_STREAM));
		clients.back()->SetTimeout(kShortLimit);
		status = clients.back()->Connect("127.0.0.1", port);
	}
	EXPECT_EQ(B_TIMED_OUT, status);
	EXPECT_LT(SecondsSince(start), 20);
}

TEST(NetEndpoint, RedirectSendsNamedConnectionsElsewhere)
{
	Listener target;
	Listener other;
	// A rule matches on host and port together. The second rule shows that a numeric address is
	// redirected like a name, even though a real listener waits at that port.
	BPrivate::NetRedirect::Set("service.name.test", 80, "127.0.0.1", target.port);
	BPrivate::NetRedirect::Set("127.0.0.1", other.port, "127.0.0.1", target.port);

	// The port a stream connection to host:port reached.
	auto reached = [](const char* host, unsigned short port) {
		// The peer's port is read from the connected socket, so it shows where the connection
		// really went. The check is EXPECT because a lambda that returns a value cannot use
		// ASSERT.
		BNetEndpoint endpoint(SOCK_STREAM);
		endpoint.SetTimeout(20000000);
		EXPECT_EQ(0, endpoint.Connect(host, port)) << host << ":" << port;
		unsigned short remote = 0;
		char text[16];
		endpoint.RemoteAddr().GetAddr(text, sizeof(text), &remote);
		return remote;
	};
	EXPECT_EQ(target.port, reached("service.name.test", 80));
	EXPECT_EQ(target.port, reached("127.0.0.1", other.port));

	// The rules are set through static calls and not on an endpoint, so they apply to later
	// connections until cleared. The same address then reaches its own listener again.
	BPrivate::NetRedirect::Clear();
	EXPECT_EQ(other.port, reached("127.0.0.1", other.port));
}

TEST(NetEndpoint, DatagramBoundToAnyPortReportsAMachineAddress)
{
	BNetEndpoint endpoint(SOCK_DGRAM);
	ASSERT_EQ(B_OK, endpoint.InitCheck());
	ASSERT_EQ(B_OK, endpoint.Bind(0));
	in_addr address;
	unsigned short port = 0;
	EXPECT_EQ(B_OK, endpoint.LocalAddr().GetAddr(address, &port));
	EXPECT_NE(htonl(INADDR_ANY), address.s_addr);
	EXPECT_NE(0, port);
	EXPECT_EQ(BPrivate::LocalAddress::Find().s_addr, address.s_addr);
}

TEST(LocalAddress, WithoutADefaultRouteTakesAnyUpInterface)
{
	// The two flags are "up" and "loopback". docker0 comes before wlan0 but is down, and eth0 is
	// up but comes later, so the expected choice depends on both the flag and the list order.
	const std::vector<BPrivate::InterfaceAddress> interfaces = {
		{"lo", Address("127.0.0.1"), true, true},
		{"docker0", Address("172.17.0.1"), false, false},
		{"wlan0", Address("192.168.1.20"), true, false},
		{"eth0", Address("10.0.0.5"), true, false},
	};
	const std::vector<BPrivate::InterfaceAddress> loopbackOnly = {
		{"lo", Address("127.0.0.1"), true, true}};

	struct Case {
		const char* name;
		// A reference, so the {} of the last case binds to a temporary vector. Brace
		// initialisation of the aggregate keeps that temporary alive as long as cases itself.
		const std::vector<BPrivate::InterfaceAddress>& interfaces;
		const char* expected;
	};
	const Case cases[] = {
		{"first up non-loopback interface", interfaces, "192.168.1.20"},
		{"nothing but loopback", loopbackOnly, "127.0.0.1"},
		{"no interfaces", {}, "127.0.0.1"},
	};
	for (const Case& entry : cases) {
		in_addr chosen = BPrivate::LocalAddress::Fallback(entry.interfaces);
		EXPECT_STREQ(entry.expected, inet_ntoa(chosen)) << entry.name;
	}
}
