/*
 * Checks that an entry_ref can be renamed and compared as plain path text, with no file behind it,
 * and that a BEntry tracks a path on disk while the file appears and is removed. The first test
 * touches no file; the second works in a temporary directory.
 */
#include <Entry.h>
#include <Path.h>
#include <StorageDefs.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempSettingsDir.h"

TEST(Entry, RefsNameTheirLeaf)
{
	entry_ref ref("/dir/file.txt");
	EXPECT_STREQ(ref.name(), "file.txt");
	ASSERT_EQ(ref.set_name("other"), B_OK);
	EXPECT_EQ(ref.path, "/dir/other");
	// A refused name leaves the ref unchanged, as the comparison with /dir/other shows.
	EXPECT_EQ(ref.set_name("a/b"), B_BAD_VALUE);
	EXPECT_EQ(ref.set_name(""), B_BAD_VALUE);
	EXPECT_TRUE(ref == entry_ref("/dir/other"));
	EXPECT_EQ(entry_ref().name(), nullptr);
}

TEST(Entry, ExistsGetNameAndRemove)
{
	TempSettingsDir dir;
	std::string path = dir.Path() + "/entry";
	BEntry entry(path.c_str());
	ASSERT_EQ(entry.InitCheck(), B_OK);
	EXPECT_FALSE(entry.Exists());
	{
		std::ofstream(path) << "x";
	}
	EXPECT_TRUE(entry.Exists());

	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(entry.GetName(name), B_OK);
	EXPECT_STREQ(name, "entry");
	BPath asPath;
	ASSERT_EQ(entry.GetPath(&asPath), B_OK);
	EXPECT_EQ(std::string(asPath.Path()), path);
	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_EQ(ref.path, path);

	ASSERT_EQ(entry.Remove(), B_OK);
	EXPECT_FALSE(std::filesystem::exists(path));
	EXPECT_EQ(entry.Remove(), B_ENTRY_NOT_FOUND);

	// The last part of a path may be missing, as with entry above, but its parent directory must
	// exist.
	EXPECT_EQ(BEntry((dir.Path() + "/missing/child").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry(static_cast<const char*>(nullptr)).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BEntry().InitCheck(), B_NO_INIT);

	std::filesystem::create_symlink(dir.Path(), dir.Path() + "/link");
	BEntry followed((dir.Path() + "/link").c_str(), true);
	ASSERT_EQ(followed.GetPath(&asPath), B_OK);
	// Compared with the canonical path because the temporary directory may itself lie behind a
	// link.
	EXPECT_EQ(std::string(asPath.Path()), std::filesystem::canonical(dir.Path()).string());
}
