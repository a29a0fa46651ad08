/*
 * Checks the texts that strerror gives for the platform's own status codes, for errno values and
 * for numbers nobody defined. The platform codes are walked as a list to show that each has a text
 * and no two share one. The last test calls strerror from two threads at once, where a single
 * shared buffer would mix up the answers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <Errors.h>

namespace {

// Every status of Errors.h but B_OK.
constexpr int kPlatformCodes[] = {
	B_ERROR,
	B_NO_MEMORY,
	B_IO_ERROR,
	B_PERMISSION_DENIED,
	B_BAD_INDEX,
	B_BAD_TYPE,
	B_BAD_VALUE,
	B_MISMATCHED_VALUES,
	B_NAME_NOT_FOUND,
	B_NAME_IN_USE,
	B_TIMED_OUT,
	B_INTERRUPTED,
	B_WOULD_BLOCK,
	B_CANCELED,
	B_NO_INIT,
	B_BUSY,
	B_NOT_ALLOWED,
	B_BAD_DATA,
	B_UNSUPPORTED,
	B_BAD_REPLY,
	B_DUPLICATE_REPLY,
	B_MESSAGE_TO_SELF,
	B_BAD_HANDLER,
	B_ALREADY_RUNNING,
	B_LAUNCH_FAILED,
	B_AMBIGUOUS_APP_LAUNCH,
	B_UNKNOWN_MIME_TYPE,
	B_BAD_SCRIPT_SYNTAX,
	B_NO_TRAY,
	B_BAD_THREAD_ID,
	B_BAD_THREAD_STATE,
	B_NO_MORE_THREADS,
	B_BAD_TEAM_ID,
	B_BAD_PORT_ID,
	B_FILE_ERROR,
	B_FILE_EXISTS,
	B_ENTRY_NOT_FOUND,
	B_NAME_TOO_LONG,
	B_NOT_A_DIRECTORY,
	B_DIRECTORY_NOT_EMPTY,
	B_DEVICE_FULL,
	B_READ_ONLY_DEVICE,
	B_IS_A_DIRECTORY,
	B_NO_MORE_FDS,
	B_LINK_LIMIT,
	B_BUSTED_PIPE,
	B_NET_NOT_CONNECTED,
	B_NET_CONNECTION_REFUSED,
	B_NET_HOST_UNREACHABLE,
	B_NET_NAME_NOT_FOUND,
	B_NET_ADDRESS_IN_USE,
	B_NET_CONNECTION_RESET,
};

}  // namespace

// The call below goes through whatever strerror this program was linked
// with; the C library's would answer "Unknown error -2147479543".
TEST(StatusText, PlatformCodesHaveTheirOwnTexts)
{
	EXPECT_STREQ(strerror(B_NO_TRAY), "There is no system tray on this desktop");
	EXPECT_STREQ(strerror(B_BAD_VALUE), "Bad argument value passed to function");
	EXPECT_STREQ(strerror(B_ERROR), "General system error");
	EXPECT_STREQ(strerror(B_NET_CONNECTION_REFUSED), "Connection refused");

	std::set<std::string> seen;
	for (int code : kPlatformCodes) {
		SCOPED_TRACE(code);
		const std::string text = strerror(code);
		EXPECT_EQ(text.find("Unknown error"), std::string::npos) << text;
		// insert reports false in second when the text is already in the set.
		EXPECT_TRUE(seen.insert(text).second) << "two codes share \"" << text << "\"";
	}
}

TEST(StatusText, OtherCodesKeepTheCLibraryTexts)
{
	EXPECT_STREQ(strerror(EACCES), "Permission denied");
	EXPECT_STREQ(strerror(ENOENT), "No such file or directory");
	EXPECT_STREQ(strerror(0), "Success");
	EXPECT_STREQ(strerror(-12345), "Unknown error -12345");
	// Lies in the platform's range but has no text: -2147483648 + 4095 = -2147479553.
	EXPECT_STREQ(strerror(B_GENERAL_ERROR_BASE + 0x0FFF), "Unknown error -2147479553");
}

TEST(StatusText, UnknownCodesAreSafeFromOtherThreads)
{
	// Each thread's text must stay its own while the other thread keeps
	// asking about a different code.
	auto ask = [](int code, bool* allRight) {
		const std::string expected = "Unknown error " + std::to_string(code);
		for (int i = 0; i < 2000; i++) {
			const char* text = strerror(code);
			// Compares the characters, not the pointers, after each call; 2000 rounds give the
			// threads time to overlap.
			if (expected != text) {
				*allRight = false;
				return;
			}
		}
		*allRight = true;
	};
	// One flag per thread, read after both joins, so the flags themselves need no lock. Starting
	// as false, they also fail the test if a thread never reaches its end.
	bool firstRight = false;
	bool secondRight = false;
	std::thread first(ask, -1001, &firstRight);
	std::thread second(ask, -2002, &secondRight);
	first.join();
	second.join();
	EXPECT_TRUE(firstRight);
	EXPECT_TRUE(secondRight);
}
