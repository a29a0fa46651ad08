// The helper that starts the tools for the process tests: input for a child
// that never reads it must not end the test program.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "PrivateNetwork.h"

TEST(ChildProcessTest, InputForAChildThatNeverReadsItCannotEndTheTests)
{
	SKIP_WITHOUT_PRIVATE_NETWORK();
	// More than a default pipe holds: written after the fork, the child's
	// exit would leave the writer blocked, then killed by SIGPIPE.
	const std::string input(256 * 1024, 'x');
	for (int round = 0; round < 5; round++) {
		ChildProcess child;
		ASSERT_TRUE(child.Start("/bin/true", {}, &input)) << child.Errors();
		EXPECT_EQ(child.Wait(), 0);
	}
}

TEST(ChildProcessTest, InputTooLargeForAPipeIsRefusedBeforeAnythingStarts)
{
	SKIP_WITHOUT_PRIVATE_NETWORK();
	const std::string input(64 * 1024 * 1024, 'x');
	ChildProcess child;
	EXPECT_FALSE(child.Start("/bin/true", {}, &input));
	EXPECT_EQ(child.Pid(), -1);
	EXPECT_NE(child.Errors().find("does not fit"), std::string::npos);
}

TEST(ChildProcessTest, AChildReadsTheWholeInput)
{
	SKIP_WITHOUT_PRIVATE_NETWORK();
	const std::string input(100 * 1024, 'y');
	ChildProcess child;
	ASSERT_TRUE(child.Start("/usr/bin/wc", { "-c" }, &input)) << child.Errors();
	EXPECT_EQ(child.Wait(), 0);
	EXPECT_EQ(child.Output(), "102400\n");
}
