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

#include <fcntl.h>
#include <unistd.h>

#include <iterator>
#include <optional>

#include "ForkedCheck.h"
#include "MountNamespace.h"
#include "ScopedEnv.h"
#include "SyscallRefusal.h"
#include "ScopedUmask.h"
#include "TempSettingsDir.h"
#include "TestSkip.h"
#include "UnwritableFolder.h"

namespace {

// Exercises the settings store from loading to saving. A Prefs loads the file when it is
// constructed and saves its changes when it goes out of scope, so tests put one in a block of its
// own and open a second to see what reached the disk. Hosts are built from a number, so a value
// read back can be compared with a freshly built one: Host(6) has a group and both flags set,
// Host(1) has an empty group and neither flag. Tests that need a full disk, a read-only folder or
// a refused system call run their body through a helper and hand the verdict back as text, where
// an empty text means the checks held.
StoredHost
Host(int number)
{
	std::string n = std::to_string(number);
	return StoredHost{"user" + n + "@mail.example", "secret" + n, "host" + n, "zephly.example",
		number % 2 ? "" : "group" + n, number % 2 == 0, number % 3 == 0};
}

// Nothing clears this list, so the full-disk test relies on it being empty at the start: it
// expects two entries after the pair of failed saves and three after the next failure.
std::vector<PrefsNotice> sNotices;

void
RecordNotice(const PrefsNotice& notice)
{
	sNotices.push_back(notice);
}

class PrefsTest : public testing::Test {
protected:
	// The reservation failure is set through a free function and outlives the test that set it.
	// Resetting it here also covers a test that an ASSERT ends early; otherwise later tests would
	// have their saves refused.
	void TearDown() override { BPrivate::set_file_reserve_failure(B_OK); }

	// The save happens when prefs is destroyed at the closing brace, so the file is complete once
	// this returns. A count of 0 still leaves a file behind, holding an empty message.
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
	// With the umask cleared, the permission bits seen below are those the store asked for, not
	// bits that the environment happened to mask away.
	ScopedUmask scoped(0);
	{
		Prefs prefs;
		EXPECT_NE(prefs.status, B_OK);
		EXPECT_TRUE(prefs.IsEmpty());
		EXPECT_EQ(prefs.what, kSettingsWhat);
		ASSERT_TRUE(fDir.SettingsFileExists());
		EXPECT_EQ(permission_bits(fDir.SettingsFile()), 0600u);
		// The file is created on opening but stays at zero bytes while the store lives; the
		// message is written at the end of this block.
		EXPECT_EQ(std::filesystem::file_size(fDir.SettingsFile()), 0u);
	}
	status_t status;
	BMessage saved = fDir.ReadSettingsMessage(&status);
	ASSERT_EQ(status, B_OK);
	// The literal is spelled out instead of kSettingsWhat, so changing the constant, and with it
	// the format on disk, fails here.
	EXPECT_EQ(saved.what, static_cast<uint32>('Pref'));
	EXPECT_TRUE(saved.IsEmpty());

	// The saved message is empty, yet the status is now B_OK: the status, not the absence of
	// fields, tells a first run from a later one.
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

// A store that changed nothing leaves the very file (same inode, no sync);
// one that changed a value replaces it.
TEST_F(PrefsTest, AStoreThatChangedNothingLeavesTheFileAsItIs)
{
	SaveHosts(2);
	auto inode = [this] {
		struct stat status {};
		EXPECT_EQ(stat(fDir.SettingsFile().c_str(), &status), 0);
		return status.st_ino;
	};
	ino_t before = inode();
	std::vector<char> bytes = TempSettingsDir::ReadFile(fDir.SettingsFile());
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		EXPECT_EQ(SettingsLayout::CountHosts(prefs), 2);
	}
	EXPECT_EQ(inode(), before);
	EXPECT_EQ(TempSettingsDir::ReadFile(fDir.SettingsFile()), bytes);
	{
		Prefs prefs;
		prefs.SetInt32(kUpdateDelayKey, 90);
	}
	// The old file still exists while its replacement is being written, so the two cannot share an
	// inode number and a difference proves the replacement.
	EXPECT_NE(inode(), before);
	Prefs loaded;
	EXPECT_EQ(loaded.FindInt32(kUpdateDelayKey), 90);
}

TEST_F(PrefsTest, ASaveNarrowsAnOpenFileToItsOwner)
{
	ScopedUmask scoped(0);
	SaveHosts(1);
	ASSERT_EQ(chmod(fDir.SettingsFile().c_str(), 0644), 0);
	{
		// Nothing is changed in this block, and still the mode is 0600 afterwards: narrowing the
		// file does not depend on having a changed value to save.
		Prefs prefs;
		EXPECT_EQ(prefs.status, B_OK) << "a 0644 file is still read";
		EXPECT_EQ(SettingsLayout::CountHosts(prefs), 1);
	}
	EXPECT_EQ(permission_bits(fDir.SettingsFile()), 0600u);
}

TEST_F(PrefsTest, AShorterMessageReplacesTheFileWholeWithNoTail)
{
	SaveHosts(3);
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		ASSERT_EQ(SettingsLayout::CountHosts(prefs), 3);
		// The higher index goes first. Removing 0 first would shift the others down and leave no
		// index 2. Of hosts 0, 1 and 2 this leaves Host(1), now at index 0.
		SettingsLayout::RemoveHost(prefs, 2);
		SettingsLayout::RemoveHost(prefs, 0);
	}
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 1);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 0), Host(1));
	// Loading alone might overlook leftover bytes, so the size is compared too: it must equal the
	// flattened one-host message, with no remains of the longer three-host content.
	EXPECT_EQ(std::filesystem::file_size(fDir.SettingsFile()),
		static_cast<uintmax_t>(prefs.FlattenedSize()));
}

// The link stays a link, its target gets the content: a settings file kept
// elsewhere (a dotfiles folder) stays where the user put it.
TEST_F(PrefsTest, ASettingsPathThatIsALinkIsSavedThroughToItsTarget)
{
	std::filesystem::create_directory(fDir.Path() + "/elsewhere");
	const std::string target = fDir.Path() + "/elsewhere/settings";
	SaveHosts(2);
	std::filesystem::rename(fDir.SettingsFile(), target);
	// The link text is relative, so it resolves from the folder that holds the link, not from the
	// working directory. A save that resolved it wrongly would miss the target.
	std::filesystem::create_symlink("elsewhere/settings", fDir.SettingsFile());
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		SettingsLayout::AppendHost(prefs, Host(7));
	}
	EXPECT_TRUE(std::filesystem::is_symlink(fDir.SettingsFile()));
	EXPECT_EQ(permission_bits(target), 0600u);
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	EXPECT_EQ(SettingsLayout::CountHosts(prefs), 3);
	// Nothing is left beside the file or its target.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fDir.Path() + "/elsewhere"),
				  std::filesystem::directory_iterator()),
		1);
}

TEST_F(PrefsTest, ADamagedFileLoadsNothingAndIsReplacedByTheNextSave)
{
	BMessage valid('Pref');
	valid.AddString("login", "someone@mail.example");
	std::vector<char> flat(static_cast<size_t>(valid.FlattenedSize()));
	valid.Flatten(flat.data(), static_cast<ssize_t>(flat.size()));
	std::vector<char> flipped = flat;
	// Flips one bit near the end and keeps the length, so the damage cannot be noticed from the
	// size alone. The truncated copy below covers the opposite case, with intact bytes but one too
	// few.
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
		// The previous pass ended with a good save, so the damaged bytes have to be put in place
		// again for each case.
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
		// A single name means that the new save holds just the delay, with no field such as login
		// rescued from the damaged content.
		EXPECT_EQ(reloaded.CountNames(B_ANY_TYPE), 1) << c.label;
	}
}

// A fresh account has neither XDG_CONFIG_HOME's folder nor ~/.config.
TEST_F(PrefsTest, AMissingSettingsDirectoryIsCreatedOwnerOnly)
{
	ScopedUmask scoped(0);
	const std::string home = fDir.Path() + "/home";
	std::filesystem::create_directory(home);
	const struct {
		const char* label;
		const char* configHome;
		// The folder that the store has to create. The first case needs two levels, xdg and then
		// config inside it; the second needs just .config, as home is made above.
		std::string made;
	} cases[] = {
		{"XDG_CONFIG_HOME", "/xdg/config", fDir.Path() + "/xdg/config"},
		{"HOME", nullptr, home + "/.config"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.label);
		// Held in optionals outside the branches, so that the overrides chosen below live until
		// the end of the pass and cover both the save and the reload.
		std::optional<ScopedEnv> configHome;
		std::optional<ScopedEnv> homeVariable;
		if (c.configHome != nullptr)
			configHome.emplace("XDG_CONFIG_HOME", (fDir.Path() + c.configHome).c_str());
		else {
			configHome.emplace("XDG_CONFIG_HOME", nullptr);
			homeVariable.emplace("HOME", home.c_str());
		}
		{
			Prefs prefs;
			EXPECT_NE(prefs.status, B_OK);
			prefs.SetInt32(kUpdateDelayKey, 5);
		}
		EXPECT_EQ(permission_bits(c.made), 0700u);
		Prefs prefs;
		EXPECT_EQ(prefs.status, B_OK);
		EXPECT_EQ(prefs.FindInt32(kUpdateDelayKey), 5);
	}
}

TEST_F(PrefsTest, AFailedReservationLeavesTheOldFileByteForByte)
{
	SaveHosts(2);
	std::vector<char> before = fDir.ReadSettingsFile();

	// Set before the store is opened: loading must still give B_OK, which shows that the failure
	// strikes the save and not the load.
	BPrivate::set_file_reserve_failure(B_DEVICE_FULL);
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
		// Fifty more hosts make the new content far longer than the old, so even a partly written
		// save would show in the byte comparison.
		for (int i = 0; i < 50; i++)
			SettingsLayout::AppendHost(prefs, Host(100 + i));
	}
	EXPECT_EQ(fDir.ReadSettingsFile(), before);
	BPrivate::set_file_reserve_failure(B_OK);

	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	EXPECT_EQ(SettingsLayout::CountHosts(prefs), 2);
}

// Where the file system has no unnamed files (O_TMPFILE), the new content
// goes to a new file under a random name, created exclusively, and is
// renamed over the settings file all the same.
TEST_F(PrefsTest, WithoutUnnamedFilesTheSaveGoesThroughANamedNewFile)
{
	ScopedUmask scoped(0);
	SaveHosts(2);
	ForkedOutcome outcome = RunForked([&]() -> std::string {
		std::string refused = RefuseUnnamedFiles(EOPNOTSUPP);
		if (!refused.empty())
			return refused;
		if (open(fDir.Path().c_str(), O_TMPFILE | O_RDWR, 0600) >= 0 || errno != EOPNOTSUPP)
			return "the filter let an unnamed file through";
		Prefs prefs;
		SettingsLayout::AppendHost(prefs, Host(5));
		return "";
	});
	ASSERT_TRUE(outcome.finished) << outcome.errors;
	if (outcome.report.rfind("skip: ", 0) == 0)
		ZEPHLY_SKIP() << outcome.report;
	ASSERT_EQ(outcome.report, "");
	EXPECT_EQ(outcome.errors, "");
	EXPECT_EQ(permission_bits(fDir.SettingsFile()), 0600u);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fDir.Path()),
				  std::filesystem::directory_iterator()),
		1);
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 3);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 2), Host(5));
}

// A full disk: the save fails, the file keeps its last good content, and
// the failure is told: a line each time, the listener (the desktop's
// alert) marked first only once per streak of failures.
TEST_F(PrefsTest, AFullDiskLeavesTheOldFileByteForByteAndIsTold)
{
	SaveHosts(0);
	std::string dir = fDir.Path();
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		std::string mounted = MountTinyTmpfs(dir, "256k");
		if (!mounted.empty())
			return mounted;
		Prefs::SetNoticeListener(&RecordNotice);
		{
			Prefs prefs;
			for (int i = 0; i < 20; i++)
				SettingsLayout::AppendHost(prefs, Host(i));
		}
		std::vector<char> before = TempSettingsDir::ReadFile(dir + "/Zephly_Client_Settings");
		if (before.empty() || !sNotices.empty())
			return "the first save on the tmpfs failed";
		// Fills what is left of the file system.
		auto fill = [&dir] {
			std::ofstream filler(dir + "/filler", std::ios::binary);
			std::string block(4096, 'f');
			while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
				filler.flush();
		};
		fill();
		auto growBy = [](int hosts) {
			Prefs prefs;
			if (prefs.status != B_OK)
				return false;
			for (int i = 0; i < hosts; i++)
				SettingsLayout::AppendHost(prefs, Host(1000 + i));
			return true;
		};
		// Two saves in a row: the first fills the disk, the second must fail.
		for (int save = 0; save < 2; save++) {
			if (!growBy(2000))
				return "the store did not load before the full save";
		}
		if (TempSettingsDir::ReadFile(dir + "/Zephly_Client_Settings") != before)
			return "the settings file changed although the disk was full";
		if (sNotices.size() != 2 || !sNotices[0].firstOfStreak || sNotices[1].firstOfStreak)
			return "two failed saves gave " + std::to_string(sNotices.size())
				+ " notices, not one first of its streak and one more";
		for (const PrefsNotice& notice : sNotices) {
			if (notice.kind != PrefsNotice::kSaveFailed
				|| notice.text.find("not saved") == std::string::npos
				|| notice.text.find("last saved content") == std::string::npos)
				return "the notice does not say the save failed: " + notice.text;
		}
		// Room again: a save succeeds and ends the streak.
		std::filesystem::remove(dir + "/filler");
		if (!growBy(1))
			return "the store did not load after room was made";
		fill();
		if (!growBy(2000) || sNotices.size() != 3 || !sNotices[2].firstOfStreak)
			return "a failure after a good save is not the first of a new streak";
		Prefs prefs;
		if (prefs.status != B_OK || SettingsLayout::CountHosts(prefs) != 21)
			return "the last good save does not load";
		Prefs::SetNoticeListener(nullptr);
		return "";
	});
	if (!outcome.ran)
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}

// Where the file system has no fallocate (older NFS, many FUSE file
// systems), glibc's posix_fallocate falls back to reading and writing each
// block, which a write-only descriptor cannot do. A seccomp filter gives
// the test such a file system: every fallocate fails with EOPNOTSUPP.
TEST_F(PrefsTest, AFileSystemWithoutFallocateStillGetsTheSave)
{
	// Bigger than a block, so the emulation reads what the file holds.
	SaveHosts(200);
	std::string file = fDir.SettingsFile();
	const off_t size = static_cast<off_t>(std::filesystem::file_size(file));
	ForkedOutcome outcome = RunForked([&]() -> std::string {
		std::string refused = RefuseFallocate(EOPNOTSUPP);
		if (!refused.empty())
			return refused;
		int probe = open(file.c_str(), O_WRONLY | O_CLOEXEC);
		int emulated = posix_fallocate(probe, 0, size);
		close(probe);
		if (emulated == 0)
			return "skip: posix_fallocate works without fallocate here";
		{
			Prefs prefs;
			if (prefs.status != B_OK)
				return "the store did not load";
			for (int i = 0; i < 150; i++)
				SettingsLayout::RemoveHost(prefs, 0);
			SettingsLayout::AppendHost(prefs, Host(1000));
		}
		return "";
	});
	ASSERT_TRUE(outcome.finished) << outcome.errors;
	if (outcome.report.rfind("skip: ", 0) == 0)
		ZEPHLY_SKIP() << outcome.report;
	ASSERT_EQ(outcome.report, "");
	EXPECT_EQ(outcome.errors, "");
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 51);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 0), Host(150));
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 50), Host(1000));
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
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
	EXPECT_EQ(fDir.ReadSettingsFile(), before);
}

// A settings folder that the user may not write, with the settings file in
// it writable: the change goes into the file itself and is not lost.
TEST_F(PrefsTest, AChangeInAFolderThatMakesNoFileIsSavedIntoTheFile)
{
	SaveHosts(2);
	ForkedOutcome outcome = RunWithUnwritableFolder(fDir.Path(), [&]() -> std::string {
		{
			Prefs prefs;
			if (prefs.status != B_OK)
				return "the store did not load";
			SettingsLayout::AppendHost(prefs, Host(5));
		}
		Prefs prefs;
		if (prefs.status != B_OK || SettingsLayout::CountHosts(prefs) != 3)
			return "the added host was not saved";
		return "";
	});
	ASSERT_TRUE(outcome.finished) << outcome.errors;
	if (outcome.report.rfind("skip: ", 0) == 0)
		ZEPHLY_SKIP() << outcome.report;
	EXPECT_EQ(outcome.report, "");
	EXPECT_EQ(outcome.errors, "") << "a save that worked was told as failed";
	EXPECT_EQ(permission_bits(fDir.SettingsFile()), 0600u);
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 3);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 2), Host(5));
	EXPECT_EQ(std::filesystem::file_size(fDir.SettingsFile()),
		static_cast<uintmax_t>(prefs.FlattenedSize()));
}

// A save killed between naming its new file and the rename left a whole
// copy, passwords and all: the next store's save removes it, also when it
// changes nothing.
TEST_F(PrefsTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
	SaveHosts(2);
	const std::string leftover = fDir.Path() + "/.Zephly_Client_Settings.new-x7k2m9q4";
	const std::vector<char> bytes = fDir.ReadSettingsFile();
	std::ofstream(leftover, std::ios::binary)
		.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	chmod(leftover.c_str(), 0600);
	{
		Prefs prefs;
		ASSERT_EQ(prefs.status, B_OK);
	}
	EXPECT_FALSE(std::filesystem::exists(leftover));
	EXPECT_EQ(fDir.ReadSettingsFile(), bytes);
}
