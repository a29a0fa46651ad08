// Whole-file saves where the folder lets no new file be made (written in
// place), and the removal of what killed saves left beside a file.
#include <FileSaving.h>
#include <PrivateFileSwitches.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ForkedCheck.h"
#include "MountNamespace.h"
#include "TempDirectory.h"
#include "TempSettingsDir.h"
#include "TestSkip.h"
#include "UnwritableFolder.h"

namespace {

// Bytes that differ from one content to the next at every offset.
std::vector<char>
Content(char first, size_t size)
{
	std::vector<char> bytes(size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = static_cast<char>(first + static_cast<char>(i % 26));
	return bytes;
}

void
WriteBytes(const std::string& path, const std::vector<char>& bytes, mode_t mode)
{
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	}
	chmod(path.c_str(), mode);
}

struct stat
Status(const std::string& path)
{
	struct stat info {};
	EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
	return info;
}

long
EntriesIn(const std::string& folder)
{
	return std::distance(std::filesystem::directory_iterator(folder),
		std::filesystem::directory_iterator());
}

std::string
Failed(const char* step, status_t status)
{
	return status == B_OK ? "" : std::string(step) + ": " + strerror(status);
}

class FileSavingTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(fDir.Made());
		// Searchable by the unprivileged user that a root run becomes.
		chmod(fDir.Path().c_str(), 0711);
	}

	std::string In(const std::string& name) const { return fDir.Path() + "/" + name; }

	TempDirectory fDir{"zephly-saving"};
};

}

// The folder refuses a new file but the file itself is writable: the bytes
// go into the file (the same inode), cut to their length, owner-only; a
// link to such a file stays a link.
TEST_F(FileSavingTest, InAFolderThatMakesNoFileTheFileIsWrittenInPlace)
{
	const struct Case {
		const char* label;
		size_t oldSize;
		size_t newSize;
		mode_t mode;
		bool throughLink;
	} cases[] = {
		{"longer content", 100, 5000, 0600, false},
		{"shorter content, cut to its length", 5000, 10, 0600, false},
		{"an open mode, narrowed to the owner", 200, 200, 0644, false},
		{"no content at all", 300, 0, 0600, false},
		{"a link to a file in such a folder", 300, 700, 0600, true},
	};
	int number = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		const std::string around = In("case-" + std::to_string(number++));
		const std::string folder = around + "/locked";
		std::filesystem::create_directories(folder);
		chmod(around.c_str(), 0755);
		const std::string file = folder + "/settings";
		WriteBytes(file, Content('a', c.oldSize), c.mode);
		std::string path = file;
		if (c.throughLink) {
			path = around + "/link";
			std::filesystem::create_symlink("locked/settings", path);
		}
		const ino_t inode = Status(file).st_ino;
		const std::vector<char> wanted = Content('A', c.newSize);

		ForkedOutcome outcome = RunWithUnwritableFolder(folder, [&]() -> std::string {
			return Failed("the save",
				replace_file_contents(path.c_str(), wanted.data(), wanted.size()));
		});
		ASSERT_TRUE(outcome.finished) << outcome.errors;
		if (outcome.report.rfind("skip: ", 0) == 0)
			ZEPHLY_SKIP() << outcome.report;
		EXPECT_EQ(outcome.report, "");
		EXPECT_EQ(TempSettingsDir::ReadFile(file), wanted);
		struct stat after = Status(file);
		EXPECT_EQ(after.st_ino, inode) << "the file was not written in place";
		EXPECT_EQ(after.st_mode & 07777, 0600u);
		EXPECT_EQ(after.st_uid, unwritable_folder_user());
		EXPECT_EQ(EntriesIn(folder), 1) << "something was left beside the file";
		if (c.throughLink) {
			EXPECT_TRUE(std::filesystem::is_symlink(path));
		}
	}
}

// Where the file cannot take the new content whole, or is not this user's,
// nothing of it changes and the failure is returned.
TEST_F(FileSavingTest, InPlaceAFileThatCannotTakeTheContentIsLeftByteForByte)
{
	const struct Case {
		const char* label;
		bool needsRoot;
		// Run in the child before the save.
		std::function<void(const std::string& file)> prepare;
	} cases[] = {
		{"a file of another user, open to all", true, [](const std::string&) {}},
		{"growth past the file-size limit", false,
			[](const std::string&) {
				signal(SIGXFSZ, SIG_IGN);
				rlimit limit{1100, 1100};
				setrlimit(RLIMIT_FSIZE, &limit);
			}},
		{"a reservation that fails", false,
			[](const std::string&) { BPrivate::set_file_reserve_failure(B_DEVICE_FULL); }},
	};
	int number = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		if (c.needsRoot && geteuid() != 0) {
			std::printf("skipped \"%s\": needs root to own a file as another user\n", c.label);
			continue;
		}
		const std::string folder = In("case-" + std::to_string(number++));
		std::filesystem::create_directory(folder);
		const std::string file = folder + "/settings";
		const std::vector<char> before = Content('a', 1000);
		WriteBytes(file, before, 0600);
		// A third user (1), neither root nor the one the child becomes.
		if (c.needsRoot) {
			ASSERT_EQ(lchown(file.c_str(), 1, 1), 0);
			ASSERT_EQ(chmod(file.c_str(), 0666), 0);
		}
		const struct stat old = Status(file);
		const std::vector<char> wanted = Content('A', 5000);

		ForkedOutcome outcome = RunWithUnwritableFolder(folder, [&]() -> std::string {
			c.prepare(file);
			return replace_file_contents(file.c_str(), wanted.data(), wanted.size()) == B_OK
				? "the save said it worked"
				: "";
		});
		ASSERT_TRUE(outcome.finished) << outcome.errors;
		if (outcome.report.rfind("skip: ", 0) == 0)
			ZEPHLY_SKIP() << outcome.report;
		EXPECT_EQ(outcome.report, "");
		EXPECT_EQ(TempSettingsDir::ReadFile(file), before);
		const struct stat after = Status(file);
		EXPECT_EQ(after.st_mode, old.st_mode);
		EXPECT_EQ(after.st_uid, c.needsRoot ? 1u : unwritable_folder_user());
		EXPECT_EQ(EntriesIn(folder), 1);
	}
}

// A settings file mounted on its own, writable, in a folder whose file
// system is read-only (a container's configuration, say): the folder gives
// EROFS for a new file, and the file is written in place.
TEST_F(FileSavingTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
	const std::string folder = In("read-only");
	const std::string store = In("store");
	std::filesystem::create_directory(folder);
	std::filesystem::create_directory(store);
	const std::string file = folder + "/settings";
	WriteBytes(file, {}, 0600);
	WriteBytes(store + "/settings", Content('a', 2000), 0600);
	const std::vector<char> wanted = Content('A', 900);
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		std::string mounted = BindReadOnly(folder);
		if (!mounted.empty())
			return mounted;
		if (mount((store + "/settings").c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
			return "skip: a file cannot be bind-mounted here";
		if (open(folder.c_str(), O_TMPFILE | O_RDWR, 0600) >= 0 || errno != EROFS)
			return "the folder is not read-only";
		return Failed("the save",
			replace_file_contents(file.c_str(), wanted.data(), wanted.size()));
	});
	if (!outcome.ran)
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
	EXPECT_EQ(TempSettingsDir::ReadFile(store + "/settings"), wanted);
	EXPECT_EQ(EntriesIn(folder), 1);
}

// What a save killed before its rename leaves is removed; nothing else is,
// however like it: another name, a link, a folder, another user's file, a
// file that a save in progress holds.
TEST_F(FileSavingTest, OnlyLeftoversOfKilledSavesAreRemoved)
{
	enum Kind { kFile, kLink, kFolder, kOtherUsers, kHeld };
	const struct Case {
		const char* name;
		Kind kind;
		bool removed;
	} cases[] = {
		{".settings.new-k3x9q2m7", kFile, true},
		{".settings.new-00000000", kFile, true},
		{".settings.new-k3x9q2m", kFile, false},
		{".settings.new-k3x9q2m7z", kFile, false},
		{".settings.new-K3X9Q2M7", kFile, false},
		{".settings.new-k3x9-2m7", kFile, false},
		{"settings.new-k3x9q2m7", kFile, false},
		{".other.new-k3x9q2m7", kFile, false},
		{".settings.new-linklink", kLink, false},
		{".settings.new-folder00", kFolder, false},
		{".settings.new-theirs00", kOtherUsers, false},
		{".settings.new-held0000", kHeld, false},
	};
	const std::string folder = In("folder");
	const std::string outside = In("outside");
	std::filesystem::create_directory(folder);
	std::filesystem::create_directory(outside);
	WriteBytes(folder + "/settings", Content('a', 100), 0600);
	WriteBytes(outside + "/target", Content('b', 100), 0600);
	// Beside the folder, not in it.
	WriteBytes(In(".settings.new-k3x9q2m7"), Content('c', 100), 0600);
	std::vector<int> held;
	for (const Case& c : cases) {
		const std::string path = folder + "/" + c.name;
		switch (c.kind) {
			case kFile:
			case kOtherUsers:
			case kHeld:
				WriteBytes(path, Content('p', 300), 0600);
				break;
			case kLink:
				std::filesystem::create_symlink(outside + "/target", path);
				break;
			case kFolder:
				std::filesystem::create_directory(path);
				break;
		}
		if (c.kind == kOtherUsers) {
			if (geteuid() != 0) {
				std::filesystem::remove(path);
				std::printf("skipped %s: needs root to own a file as another user\n", c.name);
				continue;
			}
			ASSERT_EQ(lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
		}
		if (c.kind == kHeld) {
			// A save holds its own open of the file; any other open of
			// it, in this process too, is refused the lock.
			int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
			ASSERT_GE(descriptor, 0);
			ASSERT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0);
			held.push_back(descriptor);
		}
	}

	remove_abandoned_new_files((folder + "/settings").c_str());

	for (const Case& c : cases) {
		if (c.kind == kOtherUsers && geteuid() != 0)
			continue;
		const std::string path = folder + "/" + c.name;
		EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(path)), c.removed)
			<< c.name;
	}
	EXPECT_EQ(TempSettingsDir::ReadFile(folder + "/settings"), Content('a', 100));
	EXPECT_EQ(TempSettingsDir::ReadFile(outside + "/target"), Content('b', 100));
	EXPECT_TRUE(std::filesystem::exists(In(".settings.new-k3x9q2m7")));
	for (int descriptor : held)
		close(descriptor);

	// Through a link, what lies beside its target is removed.
	WriteBytes(folder + "/.settings.new-abcdefgh", Content('p', 300), 0600);
	std::filesystem::create_symlink("folder/settings", In("link"));
	remove_abandoned_new_files(In("link").c_str());
	EXPECT_FALSE(std::filesystem::exists(folder + "/.settings.new-abcdefgh"));
	EXPECT_TRUE(std::filesystem::is_symlink(In("link")));
}
