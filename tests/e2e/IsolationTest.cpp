// What the tests start cannot reach the machine's network: a program started
// from a test program (here a small Python client) reaches loopback, but
// neither the machine's resolvers, public addresses, nor a name through DNS.
// Runs in every plain test program's private namespace and, as
// e2e.netns.Program, inside the private-network runner.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PrivateNetwork.h"

namespace {

// Prints "loopback ok" when it reached its own listener on 127.0.0.1, then
// "reached ADDRESS" for every outside address that accepted or refused a
// connection (a refusal comes from a host that was reached), and
// "resolved NAME" when DNS answered.
const char kProbe[] = R"(
import socket, threading
listener = socket.socket(); listener.bind(("127.0.0.1", 0)); listener.listen(1)
try:
    socket.create_connection(listener.getsockname(), timeout=5).close(); print("loopback ok")
except OSError as error:
    print("loopback failed", error)
targets = ["1.1.1.1", "8.8.8.8", "9.9.9.9"]
try:
    for line in open("/etc/resolv.conf"):
        words = line.split()
        if len(words) >= 2 and words[0] == "nameserver" and ":" not in words[1] \
                and not words[1].startswith("127."):
            targets.append(words[1])
except OSError:
    pass
def attempt(address, port):
    try:
        socket.create_connection((address, port), timeout=8).close(); print("reached", address)
    except ConnectionRefusedError:
        print("reached", address)
    except OSError:
        pass
threads = [threading.Thread(target=attempt, args=(a, p)) for a in targets for p in (53, 80)]
for t in threads: t.start()
for t in threads: t.join()
try:
    socket.getaddrinfo("example.com", 80); print("resolved example.com")
except OSError:
    pass
)";

}  // namespace

TEST(Isolation, AStartedProgramReachesLoopbackButNothingOutside)
{
	SKIP_WITHOUT_PRIVATE_NETWORK();
	const std::string command = "python3 -c '" + std::string(kProbe) + "' 2>&1";
	FILE* probe = ::popen(command.c_str(), "r");
	ASSERT_NE(probe, nullptr);
	std::string output;
	char buffer[256];
	while (std::fgets(buffer, sizeof(buffer), probe) != nullptr)
		output += buffer;
	ASSERT_EQ(::pclose(probe), 0) << output;
	EXPECT_NE(output.find("loopback ok"), std::string::npos) << output;
	EXPECT_EQ(output.find("reached"), std::string::npos) << output;
	EXPECT_EQ(output.find("resolved"), std::string::npos) << output;
}
