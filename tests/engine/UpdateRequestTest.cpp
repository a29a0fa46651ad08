/*
 * Checks the text of an update request, from the encoding of single values to the fixed ending,
 * and the conversion of the host's time limit. Encoding works byte by byte, so a two-byte UTF-8
 * letter becomes two escapes.
 */
#include <gtest/gtest.h>

#include <string>

#include "UpdateExchange.h"
#include "UpdateRequest.h"

TEST(UpdateRequest, PercentEncodingKeepsOnlyUnreservedCharacters)
{
	struct Case {
		const char* value;
		const char* encoded;
	};
	const Case cases[] = {
		{"", ""},
		{"AZaz09-._~", "AZaz09-._~"},
		{"a b", "a%20b"},
		{"a&b=c", "a%26b%3Dc"},
		{"100%", "100%25"},
		{"x+y", "x%2By"},
		{"me@example.org", "me%40example.org"},
		{"caf\xC3\xA9", "caf%C3%A9"},
		{"\xFF\x01/?#", "%FF%01%2F%3F%23"},
	};
	for (const Case& entry : cases)
		EXPECT_EQ(entry.encoded, UpdateRequest::PercentEncode(entry.value)) << entry.value;
	EXPECT_EQ("", UpdateRequest::PercentEncode(nullptr));
}

TEST(UpdateRequest, LongRecordsBuildCompleteRequests)
{
	// Every byte encodes to three: far beyond a 1023-character request.
	std::string value(1023, ' ');
	std::string request = UpdateRequest::Update(value.c_str(), value.c_str(), value.c_str(),
		value.c_str(), "", "1.2.3.4");
	// Four values of 1023 spaces encode to 12276 characters, and the request's fixed text comes on
	// top.
	EXPECT_GT(request.size(), 4 * 3 * 1023u);
	EXPECT_EQ(std::string("&ip=1.2.3.4 HTTP/1.0\nUser-Agent: BeOS Plix 1.0.0\n\n"),
		request.substr(request.size() - 50));
}

TEST(UpdateRequest, TimeLimitIsTenthsOfASecondIn64Bits)
{
	EXPECT_EQ(3000000, UpdateExchange::TimeLimit(30));
	EXPECT_EQ(0, UpdateExchange::TimeLimit(0));
	// 21475 * 100000 is the first multiple past 2147483647, so 32-bit arithmetic would overflow
	// here.
	EXPECT_EQ(2147500000, UpdateExchange::TimeLimit(21475));
	EXPECT_EQ(214748364700000, UpdateExchange::TimeLimit(2147483647));
}
