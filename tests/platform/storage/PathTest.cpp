/*
 * Checks how BPath builds, splits, compares and refuses paths. The tests construct a path from a
 * string, a directory with a leaf, or an entry_ref, then look at InitCheck and the resulting text.
 * Failures show in two ways, as a status and as a null Path().
 */
#include <Entry.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

TEST(Path, SetToAppendAndLeaf)
{
	// Doubled and trailing slashes go even without normalize, but dots are resolved with it alone:
	// "/a/./b" stays, while "/a/./b/../c" becomes "/a/c". A ".." at the root stays at the root.
	struct Case {
		const char* dir;
		const char* leaf;
		bool normalize;
		const char* path;
		const char* leafName;
	} cases[] = {
		{"/home/user/.config", nullptr, false, "/home/user/.config", ".config"},
		{"/home/user/.config/", "Zephly_Client_Settings", false,
			"/home/user/.config/Zephly_Client_Settings", "Zephly_Client_Settings"},
		{"/a//b///", nullptr, false, "/a/b", "b"},
		{"/a/./b/../c", nullptr, true, "/a/c", "c"},
		{"/a/./b", nullptr, false, "/a/./b", "b"},
		{"/../..", nullptr, true, "/", ""},
		{"/", nullptr, false, "/", ""},
	};
	for (const Case& c : cases) {
		BPath path(c.dir, c.leaf, c.normalize);
		ASSERT_EQ(path.InitCheck(), B_OK) << c.dir;
		EXPECT_STREQ(path.Path(), c.path) << c.dir;
		EXPECT_STREQ(path.Leaf(), c.leafName) << c.dir;
	}

	BPath path("/base");
	ASSERT_EQ(path.Append("Zephly_Client_Settings", false), B_OK);
	EXPECT_STREQ(path.Path(), "/base/Zephly_Client_Settings");
	BPath parent;
	ASSERT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/base");
}

TEST(Path, RelativePathsStartAtTheWorkingDirectory)
{
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	BPath path("some/file");
	ASSERT_EQ(path.InitCheck(), B_OK);
	EXPECT_EQ(std::string(path.Path()), std::string(cwd) + "/some/file");
}

TEST(Path, InvalidInputLeavesNoPath)
{
	BPath empty;
	EXPECT_EQ(empty.InitCheck(), B_NO_INIT);
	EXPECT_EQ(empty.Path(), nullptr);
	EXPECT_EQ(empty.Leaf(), nullptr);
	// An append to nothing stays nothing, so a later open fails.
	EXPECT_NE(empty.Append("Zephly_Client_Settings"), B_OK);
	EXPECT_EQ(empty.Path(), nullptr);

	BPath path("/base");
	// A failed append also drops the "/base" that was there before.
	EXPECT_EQ(path.Append("/absolute"), B_BAD_VALUE);
	EXPECT_EQ(path.Path(), nullptr);

	EXPECT_EQ(BPath(static_cast<const char*>(nullptr)).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath("").InitCheck(), B_BAD_VALUE);
	// A leaf must be relative, as for Append.
	EXPECT_EQ(BPath("/dir", "/leaf").InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath(("/" + std::string(5000, 'a')).c_str()).InitCheck(), B_NAME_TOO_LONG);

	entry_ref ref("/tmp/thing");
	BPath fromRef(&ref);
	EXPECT_STREQ(fromRef.Path(), "/tmp/thing");
	// The trailing slash is dropped, so both hold "/x".
	EXPECT_TRUE(BPath("/x") == BPath("/x/"));
}
