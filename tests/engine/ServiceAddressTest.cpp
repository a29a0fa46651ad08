// The service's address kept for a pass: looked up once per port, used again
// without a lookup, and looked up again when the kept address refuses.
// Names reach loopback listeners through the network kit's test redirect.
#include <gtest/gtest.h>

#include <memory>

#include <NetEndpoint.h>
#include <NetRedirect.h>

#include "ServiceAddress.h"

namespace {

const char kName[] = "service.address.test";
const bigtime_t kLimit = 20000000;

struct Listener {
	Listener() : endpoint(std::make_unique<BNetEndpoint>(SOCK_STREAM))
	{
		EXPECT_EQ(B_OK, endpoint->Bind(BNetAddress("127.0.0.1", 0)));
		EXPECT_EQ(B_OK, endpoint->Listen());
		in_addr ignored;
		endpoint->LocalAddr().GetAddr(ignored, &port);
	}
	void Close() { endpoint.reset(); }

	std::unique_ptr<BNetEndpoint> endpoint;
	unsigned short port = 0;
};

// The port a connection through service to port reached; 0 when it failed.
unsigned short
Reached(ServiceAddress& service, int port)
{
	BNetEndpoint endpoint(SOCK_STREAM);
	endpoint.SetTimeout(kLimit);
	if (service.Connect(endpoint, port, kLimit) != B_OK)
		return 0;
	unsigned short remote = 0;
	endpoint.RemoteAddr().GetAddr(nullptr, 0, &remote);
	return remote;
}

class ServiceAddressTest : public testing::Test {
protected:
	void TearDown() override { BPrivate::NetRedirect::Clear(); }
};

}  // namespace

TEST_F(ServiceAddressTest, TheFirstLookupOfAPortServesTheLaterConnections)
{
	Listener first;
	Listener second;
	Listener proxy;
	BPrivate::NetRedirect::Set(kName, 80, "127.0.0.1", first.port);
	BPrivate::NetRedirect::Set(kName, 8254, "127.0.0.1", proxy.port);
	ServiceAddress pass(kName);
	EXPECT_EQ(Reached(pass, 80), first.port);
	EXPECT_EQ(Reached(pass, 8254), proxy.port);

	// The name now leads elsewhere: the pass keeps what it found, a new
	// pass finds the new address.
	BPrivate::NetRedirect::Set(kName, 80, "127.0.0.1", second.port);
	EXPECT_EQ(Reached(pass, 80), first.port);
	EXPECT_EQ(Reached(pass, 8254), proxy.port);
	ServiceAddress nextPass(kName);
	EXPECT_EQ(Reached(nextPass, 80), second.port);
}

TEST_F(ServiceAddressTest, AKeptAddressThatRefusesIsLookedUpAgain)
{
	Listener moved;
	Listener now;
	BPrivate::NetRedirect::Set(kName, 80, "127.0.0.1", moved.port);
	ServiceAddress pass(kName);
	ASSERT_EQ(Reached(pass, 80), moved.port);

	moved.Close();
	BPrivate::NetRedirect::Set(kName, 80, "127.0.0.1", now.port);
	EXPECT_EQ(Reached(pass, 80), now.port);

	// Refused where the name still leads: the connection fails as it did.
	now.Close();
	BNetEndpoint endpoint(SOCK_STREAM);
	endpoint.SetTimeout(kLimit);
	EXPECT_EQ(pass.Connect(endpoint, 80, kLimit), B_NET_CONNECTION_REFUSED);
}
