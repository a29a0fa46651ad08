// A settings file that goes away while a store is open (the user deleted it)
// is written again when the store ends, owner-only, with its change.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "TempSettingsDir.h"

TEST(PrefsRemovedFile, IsWrittenAgainOwnerOnlyWhenTheStoreEnds)
{
	TempSettingsDir dir;
	{
		Prefs first;
		first.SetInt32(kUpdateDelayKey, 90);
	}
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		prefs.SetInt32(kUpdateDelayKey, 120);
		ASSERT_TRUE(std::filesystem::remove(dir.SettingsFile()));
	}
	ASSERT_TRUE(dir.SettingsFileExists());
	struct stat info;
	ASSERT_EQ(stat(dir.SettingsFile().c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0600u);

	Prefs loaded;
	ASSERT_EQ(loaded.status, B_OK);
	EXPECT_EQ(loaded.FindInt32(kUpdateDelayKey), 120);
}
