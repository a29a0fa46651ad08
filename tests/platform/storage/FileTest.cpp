/*
 * Exercises BFile on real files in a temporary directory: the rights of new files, open modes,
 * reading and writing, reserving space, and the refusal of anything but a regular file. Content is
 * read back through Contents, not through the BFile under test, so a mistake there cannot confirm
 * itself. The fixture gives each test its own directory and switches off the simulated reserve
 * failure afterwards. The last test does its opens in a child process and gets the failures back
 * as text.
 */
#include <File.h>
#include <PrivateFileSwitches.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ForkedCheck.h"
#include "ScopedUmask.h"
#include "TempSettingsDir.h"

namespace {

std::string
Contents(const std::string& path)
{
	std::vector<char> bytes = TempSettingsDir::ReadFile(path);
	return std::string(bytes.begin(), bytes.end());
}

void
WriteText(const std::string& path, const std::string& text, mode_t mode = 0644)
{
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << text;
	}
	// Set after the file is closed because the umask cuts the mode given at creation. chmod is not
	// subject to it, so the file ends up with exactly this mode.
	chmod(path.c_str(), mode);
}

class FileTest : public testing::Test {
protected:
	// The simulated failure is not tied to one BFile and would reach later tests. TearDown also
	// runs when an ASSERT has ended the test early.
	void TearDown() override { BPrivate::set_file_reserve_failure(B_OK); }

	std::string In(const char* name) const { return fDir.Path() + "/" + name; }

	TempSettingsDir fDir;
};

}

TEST_F(FileTest, CreatedFilesAreOwnerOnlyWhateverTheUmask)
{
	// The masks err in both directions. 0277 would turn a requested 0600 into 0400, so the right
	// mode cannot come from the open call alone.
	for (mode_t mask : {mode_t(0000), mode_t(0022), mode_t(0177), mode_t(0277)}) {
		ScopedUmask scoped(mask);
		// Each mask needs a new path, since a file that already exists would keep the mode from
		// the round before.
		std::string path = In(("created-" + std::to_string(mask)).c_str());
		BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK) << mask;
		EXPECT_EQ(permission_bits(path), 0600u) << mask;
	}

	// An existing file keeps its mode and its content when opened.
	ScopedUmask scoped(0);
	std::string existing = In("existing");
	WriteText(existing, "keep me", 0644);
	BFile file(existing.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(permission_bits(existing), 0644u);
	EXPECT_EQ(Contents(existing), "keep me");
	ASSERT_EQ(file.SetPermissions(0600), B_OK);
	mode_t mode = 0;
	ASSERT_EQ(file.GetPermissions(&mode), B_OK);
	EXPECT_EQ(mode, 0600u);
}

TEST_F(FileTest, OpenModesMapOntoTheFile)
{
	std::string path = In("modes");
	WriteText(path, "0123456789");

	struct Case {
		const char* label;
		// The two low bits select reading, writing or both as 0, 1 and 2, so 3 names no access
		// mode.
		uint32 mode;
		status_t expected;
		// Null marks a case whose open must fail; the write is then skipped.
		const char* contentAfterWritingAB;
	} cases[] = {
		{"read-write keeps the content", B_READ_WRITE, B_OK, "AB23456789"},
		{"erase empties the file", B_READ_WRITE | B_ERASE_FILE, B_OK, "AB"},
		{"open at end appends", B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "0123456789AB"},
		{"fail if exists refuses", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
			nullptr},
		{"unknown mode bits", B_READ_WRITE | 0x4000, B_BAD_VALUE, nullptr},
		{"access mode 3", 3, B_BAD_VALUE, nullptr},
	};
	for (const Case& c : cases) {
		// Restores the ten digits, which the case before may have overwritten or erased.
		WriteText(path, "0123456789");
		BFile file(path.c_str(), c.mode);
		ASSERT_EQ(file.InitCheck(), c.expected) << c.label;
		if (c.contentAfterWritingAB == nullptr)
			continue;
		ASSERT_EQ(file.Write("AB", 2), 2) << c.label;
		// Lets go of the file before its content is read back by path.
		file.Unset();
		EXPECT_EQ(Contents(path), c.contentAfterWritingAB) << c.label;
	}

	EXPECT_EQ(BFile(In("missing").c_str(), B_READ_WRITE).InitCheck(), B_ENTRY_NOT_FOUND);
	// B_CREATE_FILE creates the file only, not a missing directory above it.
	EXPECT_EQ(BFile(In("no-dir/file").c_str(), B_READ_WRITE | B_CREATE_FILE).InitCheck(),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BFile(fDir.Path().c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
	EXPECT_EQ(BFile(static_cast<const char*>(nullptr), B_READ_ONLY).InitCheck(), B_BAD_VALUE);
	BFile fresh(In("fresh").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	EXPECT_EQ(fresh.InitCheck(), B_OK);
}

TEST_F(FileTest, ReadWriteSeekAndSize)
{
	std::string path = In("data");
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(file.IsReadable());
	EXPECT_TRUE(file.IsWritable());

	ASSERT_EQ(file.Write("hello world", 11), 11);
	EXPECT_EQ(file.Position(), 11);
	// WriteAt and ReadAt take their own offset and leave the file position alone, so it stays at
	// 11.
	ASSERT_EQ(file.WriteAt(6, "WORLD", 5), 5);
	EXPECT_EQ(file.Position(), 11);
	char buffer[16] = {};
	ASSERT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 11);
	EXPECT_EQ(std::string(buffer, 11), "hello WORLD");
	// Reading past the end gives 0 bytes and is no error, while a negative offset is refused.
	EXPECT_EQ(file.ReadAt(100, buffer, 4), 0);
	EXPECT_EQ(file.ReadAt(-1, buffer, 4), B_BAD_VALUE);

	// Five back from the end at 11 is 6, the start of "WORLD". The read then moves the position to
	// 11, so going back 100 would land before the start and is refused.
	EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
	ASSERT_EQ(file.Read(buffer, 5), 5);
	EXPECT_EQ(std::string(buffer, 5), "WORLD");
	EXPECT_EQ(file.Seek(-100, SEEK_CUR), B_BAD_VALUE);
	EXPECT_EQ(file.Seek(0, 99), B_BAD_VALUE);

	off_t size = 0;
	ASSERT_EQ(file.SetSize(5), B_OK);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 5);
	EXPECT_EQ(file.SetSize(-1), B_BAD_VALUE);
	EXPECT_EQ(file.Sync(), B_OK);

	BFile readOnly(path.c_str(), B_READ_ONLY);
	EXPECT_FALSE(readOnly.IsWritable());
	EXPECT_LT(readOnly.Write("x", 1), 0);

	file.Unset();
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);
	EXPECT_EQ(file.Read(buffer, 1), B_NO_INIT);
	EXPECT_EQ(file.GetSize(&size), B_NO_INIT);
}

TEST_F(FileTest, ReserveGrowsTheFileAndKeepsItsContent)
{
	std::string path = In("reserve");
	WriteText(path, "abc");
	BFile file(path.c_str(), B_WRITE_ONLY);
	// Reserve raises the file size itself and not just the space set aside: 3 bytes of text are
	// followed by 4093 zero bytes.
	ASSERT_EQ(file.Reserve(4096), B_OK);
	off_t size = 0;
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4096);
	// Asking for less than the present size succeeds and cuts nothing off.
	ASSERT_EQ(file.Reserve(2), B_OK);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4096);
	std::string contents = Contents(path);
	EXPECT_EQ(contents.substr(0, 3), "abc");
	EXPECT_EQ(contents.substr(3), std::string(4093, '\0'));
	EXPECT_EQ(file.Reserve(-1), B_BAD_VALUE);

	// Simulates a full disk. The size must still be 4096 afterwards, so a failed Reserve leaves no
	// half-grown file.
	BPrivate::set_file_reserve_failure(B_DEVICE_FULL);
	EXPECT_EQ(file.Reserve(8192), B_DEVICE_FULL);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4096);
}

// Only a regular file is opened, in every mode, and the open never waits:
// a FIFO without its other end would block a plain open forever. The
// checks run in a child that is killed if it hangs.
TEST_F(FileTest, OnlyARegularFileOpensAndNothingWaits)
{
	ASSERT_EQ(mkdir(In("directory").c_str(), 0700), 0);
	ASSERT_EQ(mkfifo(In("fifo").c_str(), 0600), 0);
	// A link to a missing target is the risky case for B_CREATE_FILE, because a plain creating
	// open would follow it and create the target.
	ASSERT_EQ(symlink(In("nowhere").c_str(), In("dangling").c_str()), 0);
	WriteText(In("file"), "text");
	ASSERT_EQ(symlink(In("file").c_str(), In("link").c_str()), 0);
	const struct {
		const char* name;
		status_t expected;
	} cases[] = {
		{"directory", B_IS_A_DIRECTORY},
		{"fifo", B_BAD_TYPE},
		{"dangling", B_BAD_TYPE},
		{"file", B_OK},
		{"link", B_OK},
	};
	const uint32 modes[] = {B_READ_ONLY, B_WRITE_ONLY, B_READ_WRITE, B_READ_WRITE | B_CREATE_FILE,
		B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE};
	// Failures are collected as text because a gtest check that fails in the child would not be
	// recorded in the parent.
	ForkedOutcome outcome = RunForked([&]() -> std::string {
		std::string failures;
		for (const auto& c : cases) {
			for (uint32 mode : modes) {
				// Erasing would empty the regular file for the next mode.
				if (c.expected == B_OK && (mode & B_ERASE_FILE) != 0)
					continue;
				BFile file(In(c.name).c_str(), mode);
				if (file.InitCheck() != c.expected)
					failures += std::string(c.name) + " in mode " + std::to_string(mode) + ": "
						+ std::to_string(file.InitCheck()) + "; ";
			}
		}
		return failures;
	});
	// Checked first, since a child that was killed has no complete report to judge.
	ASSERT_TRUE(outcome.finished) << "an open waited";
	EXPECT_EQ(outcome.report, "");
	EXPECT_FALSE(std::filesystem::exists(In("nowhere"))) << "created through a dangling link";
	EXPECT_EQ(Contents(In("file")), "text");
}
