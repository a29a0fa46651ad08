// Loading and saving the settings store.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <DataIO.h>
#include <PrivateFileSwitches.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "MountNamespace.h"
#include "ScopedUmask.h"
#include "TempSettingsDir.h"

namespace {

StoredHost
Host(int number)
{
	std::string n = std::to_string(number);
	return StoredHost{"user" + n + "@mail.example", "secret" + n, "host" + n, "zephly.example",
		number % 2 ? "" : "group" + n, number % 2 == 0, number % 3 == 0};
}

class PrefsTest : public testing::Test {
protected:
	void TearDown() override { BPrivate::set_file_reserve_failure(B_OK); }

	void SaveHosts(int count)
	{
		Prefs prefs;
		for (int i = 0; i < count; i++)
			SettingsLayout::AppendHost(prefs, Host(i));
	}

	TempSettingsDir fDir;
};

}

TEST_F(PrefsTest, FirstRunCreatesAnOwnerOnlyFileAndSavesAnEmptyMessage)
{
	ScopedUmask scoped(0);
	{
		Prefs prefs;
		EXPECT_NE(prefs.status, B_OK);
		EXPECT_TRUE(prefs.IsEmpty());
		EXPECT_EQ(prefs.what, kSettingsWhat);
		ASSERT_TRUE(fDir.SettingsFileExists());
		EXPECT_EQ(permission_bits(fDir.SettingsFile()), 0600u);
		EXPECT_EQ(std::filesystem::file_size(fDir.SettingsFile()), 0u);
	}
	status_t status;
	BMessage saved = fDir.ReadSettingsMessage(&status);
	ASSERT_EQ(status, B_OK);
	EXPECT_EQ(saved.what, static_cast<uint32>('Pref'));
	EXPECT_TRUE(saved.IsEmpty());

	Prefs again;
	EXPECT_EQ(again.status, B_OK);
	EXPECT_TRUE(again.IsEmpty());
}

TEST_F(PrefsTest, AChangeIsSavedWhenTheStoreEnds)
{
	{
		Prefs prefs;
		prefs.SetInt32(kUpdateDelayKey, 90);
	}
	Prefs loaded;
	ASSERT_EQ(loaded.status, B_OK);
	EXPECT_EQ(loaded.FindInt32(kUpdateDelayKey), 90);
}

TEST_F(PrefsTest, ASaveNarrowsAnOpenFileToItsOwner)
{
	ScopedUmask scoped(0);
	SaveHosts(1);
	ASSERT_EQ(chmod(fDir.SettingsFile().c_str(), 0644), 0);
	{
		Prefs prefs;
		EXPECT_EQ(prefs.status, B_OK) << "a 0644 file is still read";
		EXPECT_EQ(SettingsLayout::CountHosts(prefs), 1);
	}
	EXPECT_EQ(permission_bits(fDir.SettingsFile()), 0600u);
}

TEST_F(PrefsTest, AShorterMessageKeepsTheFileLengthAndLoadsAlone)
{
	SaveHosts(3);
	uintmax_t threeHostSize = std::filesystem::file_size(fDir.SettingsFile());
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		ASSERT_EQ(SettingsLayout::CountHosts(prefs), 3);
		SettingsLayout::RemoveHost(prefs, 2);
		SettingsLayout::RemoveHost(prefs, 0);
	}
	EXPECT_EQ(std::filesystem::file_size(fDir.SettingsFile()), threeHostSize);

	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 1);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 0), Host(1));
}

TEST_F(PrefsTest, ADamagedFileLoadsNothingAndIsWrittenOverAtItsStart)
{
	BMessage valid('Pref');
	valid.AddString("login", "someone@mail.example");
	std::vector<char> flat(static_cast<size_t>(valid.FlattenedSize()));
	valid.Flatten(flat.data(), static_cast<ssize_t>(flat.size()));
	std::vector<char> flipped = flat;
	flipped[flat.size() - 3] ^= 1;
	std::vector<char> truncated(flat.begin(), flat.end() - 1);
	std::string text = "this is not a flattened message, only text that is long enough";

	struct Case {
		const char* label;
		std::vector<char> bytes;
	} cases[] = {
		{"text", std::vector<char>(text.begin(), text.end())},
		{"a message with a damaged byte", flipped},
		{"a message cut short", truncated},
		{"an empty file", {}},
	};
	for (const Case& c : cases) {
		fDir.WriteSettingsFile(c.bytes);
		{
			Prefs prefs;
			EXPECT_NE(prefs.status, B_OK) << c.label;
			EXPECT_TRUE(prefs.IsEmpty()) << c.label;
			EXPECT_EQ(prefs.what, kSettingsWhat) << c.label;
			prefs.SetInt32(kUpdateDelayKey, 15);
		}
		Prefs reloaded;
		EXPECT_EQ(reloaded.status, B_OK) << c.label;
		EXPECT_EQ(reloaded.FindInt32(kUpdateDelayKey), 15) << c.label;
		EXPECT_EQ(reloaded.CountNames(B_ANY_TYPE), 1) << c.label;
	}
}

TEST_F(PrefsTest, AMissingSettingsDirectoryIsNeitherCreatedNorWritten)
{
	std::string missing = fDir.Path() + "/not-there";
	setenv("XDG_CONFIG_HOME", missing.c_str(), 1);
	{
		Prefs prefs;
		EXPECT_EQ(prefs.status, B_ENTRY_NOT_FOUND);
		prefs.SetInt32(kUpdateDelayKey, 5);
	}
	EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(PrefsTest, AFailedReservationLeavesTheOldFileByteForByte)
{
	SaveHosts(2);
	std::vector<char> before = fDir.ReadSettingsFile();

	BPrivate::set_file_reserve_failure(B_DEVICE_FULL);
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		for (int i = 0; i < 50; i++)
			SettingsLayout::AppendHost(prefs, Host(100 + i));
	}
	EXPECT_EQ(fDir.ReadSettingsFile(), before);
	BPrivate::set_file_reserve_failure(B_OK);

	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	EXPECT_EQ(SettingsLayout::CountHosts(prefs), 2);
}

TEST_F(PrefsTest, AFullDiskLeavesTheOldFileByteForByte)
{
	SaveHosts(0);
	std::string dir = fDir.Path();
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		std::string mounted = MountTinyTmpfs(dir, "256k");
		if (!mounted.empty())
			return mounted;
		{
			Prefs prefs;
			for (int i = 0; i < 20; i++)
				SettingsLayout::AppendHost(prefs, Host(i));
		}
		std::vector<char> before = TempSettingsDir::ReadFile(dir + "/Zephly_Client_Settings");
		if (before.empty())
			return "the first save on the tmpfs wrote nothing";
		// Fill what is left of the file system.
		{
			std::ofstream filler(dir + "/filler", std::ios::binary);
			std::string block(4096, 'f');
			while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
				filler.flush();
		}
		{
			Prefs prefs;
			if (prefs.status != B_OK)
				return "the store did not load before the full save";
			for (int i = 0; i < 2000; i++)
				SettingsLayout::AppendHost(prefs, Host(1000 + i));
		}
		if (TempSettingsDir::ReadFile(dir + "/Zephly_Client_Settings") != before)
			return "the settings file changed although the disk was full";
		Prefs prefs;
		if (prefs.status != B_OK || SettingsLayout::CountHosts(prefs) != 20)
			return "the old hosts no longer load";
		return "";
	});
	if (!outcome.ran)
		GTEST_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}

TEST_F(PrefsTest, AFileThatCannotBeWrittenIsNeitherLoadedNorSaved)
{
	SaveHosts(2);
	std::vector<char> before = fDir.ReadSettingsFile();
	std::string dir = fDir.Path();
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		std::string mounted = BindReadOnly(dir);
		if (!mounted.empty())
			return mounted;
		if (TempSettingsDir::ReadFile(dir + "/Zephly_Client_Settings").empty())
			return "the file is not readable in the namespace";
		{
			Prefs prefs;
			if (prefs.status == B_OK)
				return "a read-only file was opened for reading and writing";
			if (!prefs.IsEmpty())
				return "fields were loaded from a file that cannot be written";
			SettingsLayout::AppendHost(prefs, Host(9));
		}
		return "";
	});
	if (!outcome.ran)
		GTEST_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
	EXPECT_EQ(fDir.ReadSettingsFile(), before);
}
