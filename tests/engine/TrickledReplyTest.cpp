// A reply may arrive in pieces of any size, down to single bytes, and is
// still read to its end: the last line decides the outcome.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <NetAddress.h>
#include <NetEndpoint.h>

#include "UpdateExchange.h"
#include "UpdateReply.h"

namespace {

// Bytes a socket still holds: unread (FIONREAD) or not yet taken in by the
// peer (SIOCOUTQ).
int
QueuedBytes(int socket, unsigned long request)
{
	int bytes = 0;
	return ioctl(socket, request, &bytes) == 0 ? bytes : -1;
}

// The descriptor of this process's connection from localPort to remotePort:
// the endpoints keep their sockets to themselves.
int
SocketWithPorts(unsigned short localPort, unsigned short remotePort)
{
	long limit = sysconf(_SC_OPEN_MAX);
	for (int socket = 0; socket < (limit > 0 && limit < 65536 ? limit : 65536); socket++) {
		sockaddr_in local{}, remote{};
		socklen_t localSize = sizeof(local), remoteSize = sizeof(remote);
		if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localSize) == 0
			&& getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &remoteSize) == 0
			&& local.sin_family == AF_INET && ntohs(local.sin_port) == localPort
			&& ntohs(remote.sin_port) == remotePort)
			return socket;
	}
	return -1;
}

unsigned short
PortOf(const BNetAddress& address)
{
	in_addr ignored;
	unsigned short port = 0;
	address.GetAddr(ignored, &port);
	return port;
}

// Waits for a condition of the sockets, until the exchange is over at the
// latest; bounded generously.
template <typename Condition>
bool
WaitFor(Condition condition, const std::atomic<bool>& exchangeOver)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (!condition()) {
		if (exchangeOver.load() || std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::microseconds(200));
	}
	return true;
}

}  // namespace

TEST(TrickledReply, ReplyInOneBytePiecesIsReadWhole)
{
	const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nstatus:1";
	BNetEndpoint listener(SOCK_STREAM);
	ASSERT_EQ(B_OK, listener.Bind(BNetAddress("127.0.0.1", 0)));
	ASSERT_EQ(B_OK, listener.Listen());
	unsigned short port = PortOf(listener.LocalAddr());
	BNetEndpoint client(SOCK_STREAM);
	ASSERT_EQ(0, client.Connect("127.0.0.1", port));
	std::unique_ptr<BNetEndpoint> server(listener.Accept());
	ASSERT_NE(nullptr, server);

	// Each byte goes only once the client has read the one before, so every
	// read the client makes returns a single byte.
	std::atomic<bool> exchangeOver{false};
	const unsigned short clientPort = PortOf(client.LocalAddr());
	const int clientSocket = SocketWithPorts(clientPort, port);
	const int serverSocket = SocketWithPorts(port, clientPort);
	ASSERT_GE(clientSocket, 0);
	ASSERT_GE(serverSocket, 0);
	std::thread peer([&] {
		std::string request;
		char byte;
		while (request.find("\n\n") == std::string::npos && server->Receive(&byte, 1) == 1)
			request += byte;
		for (char piece : reply) {
			if (server->Send(&piece, 1) != 1)
				return;
			if (!WaitFor([&] { return QueuedBytes(serverSocket, SIOCOUTQ) == 0; }, exchangeOver)
				|| !WaitFor([&] { return QueuedBytes(clientSocket, FIONREAD) == 0; }, exchangeOver))
				return;
		}
		server->Close();
	});
	std::string text;
	ExchangeResult result = UpdateExchange::Run(client, "GET /update.php HTTP/1.0\n\n",
		UpdateExchange::TimeLimit(300), text);
	exchangeOver = true;
	peer.join();

	EXPECT_EQ(ExchangeResult::kDone, result);
	EXPECT_EQ(reply, text);
	EXPECT_STREQ("Update Successful!\n", UpdateReply::Interpret(text).message);
}
