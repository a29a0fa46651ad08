// The longest dotted IPv4 address, 15 characters, must reach the service and
// the console whole: its buffer holds exactly that much.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReferenceService.h"
#include "StdoutCapture.h"
#include "UpdateHost.h"

// Has a NAT host fetch its address from the reference service's echo and pass it on in the update,
// then compares the printed line and the logged request with the address that went in.
TEST(AddressLength, FifteenCharacterEchoAddressIsPrintedAndSentWhole)
{
	const std::string address = "192.168.100.200";
	ASSERT_EQ(address.size(), 15u);
	ReferenceService service;
	ASSERT_TRUE(service.Ready()) << service.Error();
	ServiceConfig config;
	config.accounts.push_back(ServiceAccount{"user@example.com", "pw", "1"});
	config.echoAddress = address;
	service.Configure(config);

	UpdateHost host;
	host.setLogin("user@example.com");
	host.setPassword("pw");
	host.setHostname("home");
	host.setDomain("example.org");
	host.setNat(true);
	StdoutCapture capture;
	int result = host.updateSettings();
	std::string output = capture.Finish();

	EXPECT_EQ("Resolved IP address: " + address + "\nUpdate Successful!\n", output);
	EXPECT_EQ(0, result);
	std::vector<LoggedRequest> requests = service.Requests();
	ASSERT_EQ(2u, requests.size());
	// The text after the address pins its end: a lost last character or an extra one would break
	// the match.
	EXPECT_NE(std::string::npos, requests[1].raw.find("&ip=" + address + " HTTP/1.0\n"))
		<< requests[1].raw;
}
