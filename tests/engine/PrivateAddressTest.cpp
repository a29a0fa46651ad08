// Which addresses a host may report that nobody outside its own network can
// reach: the edges of every range, and texts that are no address at all.
#include <gtest/gtest.h>

#include <string>

#include "PrivateAddress.h"

TEST(PrivateAddress, TheEdgesOfEachRangeAndTheirNeighbours)
{
	struct Case {
		const char* address;
		bool isPrivate;
	};
	const Case cases[] = {
		{"9.255.255.255", false},
		{"10.0.0.0", true},
		{"10.255.255.255", true},
		{"11.0.0.0", false},
		{"172.15.255.255", false},
		{"172.16.0.0", true},
		{"172.31.255.255", true},
		{"172.32.0.0", false},
		{"192.167.255.255", false},
		{"192.168.0.0", true},
		{"192.168.255.255", true},
		{"192.169.0.0", false},
		{"100.63.255.255", false},
		{"100.64.0.0", true},
		{"100.127.255.255", true},
		{"100.128.0.0", false},
		{"169.253.255.255", false},
		{"169.254.0.0", true},
		{"169.254.255.255", true},
		{"169.255.0.0", false},
		{"126.255.255.255", false},
		{"127.0.0.1", true},
		{"127.255.255.255", true},
		{"128.0.0.0", false},
		{"192.0.2.10", false},
		{"203.0.113.7", false},
		{"8.8.4.4", false},
		{"010.001.002.003", true},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.address);
		EXPECT_EQ(PrivateAddress::Contains(entry.address), entry.isPrivate);
	}
}

TEST(PrivateAddress, TextThatIsNoAddressIsNotPrivate)
{
	const char* const texts[] = {
		"",
		"10",
		"10.0.0",
		"10.0.0.",
		"10.0.0.1.",
		"10.0.0.1.5",
		".10.0.0.1",
		"10..0.1",
		"10.0.0.256",
		"192.168.1.0001",
		"192.168.1.1 ",
		" 192.168.1.1",
		"192.168.1.1\n",
		"192.168.1.x",
		"-10.0.0.1",
		"10.0.0.1/8",
		"fe80::1",
	};
	for (const char* text : texts) {
		SCOPED_TRACE(std::string("\"") + text + "\"");
		EXPECT_FALSE(PrivateAddress::Contains(text));
	}
	EXPECT_FALSE(PrivateAddress::Contains(std::string("10.0.0.1\0", 9)));
}
