/*
 * Checks how a service reply is turned into a message and result, into an address, or into bounded
 * text. Interpret and EchoAddress both look at the last line alone, so headers before it do not
 * matter. Text prepares raw bytes for them by keeping the end of a long reply, where that line
 * stands.
 */
#include <gtest/gtest.h>

#include <string>

#include "UpdateReply.h"

namespace {

const std::string kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

}

// "status:" fills seven characters, so the code starts at the eighth; the prefix itself is not
// compared, as "xxxxxxx1" shows. The code must match to the end of the line: a trailing space or
// carriage return makes it unknown, and a final newline leaves an empty last line.
TEST(UpdateReply, CodesAreReadFromTheEighthCharacterOfTheLastLine)
{
	struct Case {
		std::string reply;
		const char* message;
		int result;
	};
	const Case cases[] = {
		{kHead + "status:1", "Update Successful!\n", 0},
		{kHead + "status:11", "Group Update Successful!\n", 0},
		{kHead + "xxxxxxx1", "Update Successful!\n", 0},
		{kHead + "status:9", "This host is a redirect.", -1},
		{kHead + "status:10", "Bad Group.\n", -1},
		{kHead + "status:1 ", "Unknown Error.\n", -1},
		{kHead + "status:1\r", "Unknown Error.\n", -1},
		{kHead + "status:", "Unknown Error.\n", -1},
		{kHead + "stat", "Unknown Error.\n", -1},
		{kHead + "status:1\n", "Unknown Error.\n", -1},
		{"", "Unknown Error.\n", -1},
		{"status:0", "Already Set.\n", -1},
		{"short", "Unknown Error.\n", -1},
		{"\n\n\nstatus:12", "Group Already Set.\n", -1},
	};
	for (const Case& entry : cases) {
		UpdateOutcome outcome = UpdateReply::Interpret(entry.reply);
		EXPECT_STREQ(entry.message, outcome.message) << entry.reply;
		EXPECT_EQ(entry.result, outcome.result) << entry.reply;
	}
}

TEST(UpdateReply, EchoAddressIsTheLastLineAtMostFifteenCharacters)
{
	struct Case {
		std::string reply;
		const char* address;
	};
	const Case cases[] = {
		{kHead + "203.0.113.7", "203.0.113.7"},
		{kHead, ""},
		{"198.51.100.200", "198.51.100.200"},
		{kHead + "255.255.255.255.255", "255.255.255.255"},
		{kHead + "1.2.3.4\n", ""},
	};
	for (const Case& entry : cases)
		EXPECT_EQ(entry.address, UpdateReply::EchoAddress(entry.reply)) << entry.reply;
}

TEST(UpdateReply, TextEndsAtNulAndKeepsTheEndOfLongReplies)
{
	const char withNul[] = "status:1\0junk";
	EXPECT_EQ("status:1", UpdateReply::Text(withNul, sizeof(withNul) - 1, 1024));

	// The reply is 5000 + 1 + 8 = 5009 bytes. A limit of 1024 keeps 1023 of them, from offset 3986
	// on, so the status line survives.
	std::string longReply = std::string(5000, 'h') + "\nstatus:1";
	std::string kept = UpdateReply::Text(longReply.data(), longReply.size(), 1024);
	EXPECT_EQ(1023u, kept.size());
	EXPECT_EQ(longReply.substr(longReply.size() - 1023), kept);
	EXPECT_EQ(0, UpdateReply::Interpret(kept).result);

	EXPECT_EQ("", UpdateReply::Text(nullptr, 10, 1024));
	EXPECT_EQ("", UpdateReply::Text("abc", 3, 0));
}
