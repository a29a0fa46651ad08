/*
 * Reads resources back from the running test program, which carries them attached to its ELF file,
 * and compares them with a table and with icon drawings from the source tree. The program's own
 * path goes into BResources or BAppFileInfo, and expect_application_resources judges sets that
 * should be complete. Stripped, damaged or unrelated files come from ResourceTestFiles and show
 * what survives and which error a bad file gives. Read counters belong to the whole process and
 * earlier tests may have raised them, so the tests compare differences, not totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include <AppFileInfo.h>
#include <Bitmap.h>
#include <PrivateResourceImage.h>
#include <PrivateResourceReads.h>
#include <Resources.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <File.h>

#include "ApplicationResources.h"
#include "IconArt.h"
#include "ResourceTestFiles.h"

namespace {

std::string
resources_dir()
{
	return std::string(ZEPHLY_SOURCE_DIR) + "/app/resources";
}

// Where the attached image starts: the last place holding an image's first
// bytes (magic, format version, header size). The pattern is made at run
// time, so that no copy of it sits in the program's own constants.
size_t
find_attached_image(const std::vector<uint8_t>& file)
{
	std::vector<uint8_t> image;
	// EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
	// function returns a size_t. An image built from no resources still has the header whose first
	// 12 bytes are wanted.
	EXPECT_EQ(BPrivate::ResourceImage::Build({}, &image), B_OK);
	const std::vector<uint8_t> pattern(image.begin(), image.begin() + 12);
	// Goes backwards, so the first match is the last one in the file. The index drops before its
	// use: with 100 bytes it starts at 89 and first tries 88, where the 12 bytes just fit, and it
	// ends after trying 0.
	for (size_t i = file.size() - pattern.size() + 1; i-- > 0;) {
		if (std::equal(pattern.begin(), pattern.end(),
				file.begin() + static_cast<std::ptrdiff_t>(i)))
			return i;
	}
	return std::string::npos;
}

// A failed ASSERT in here leaves only this helper; the calling test goes on.
void
expect_application_resources(BResources& resources)
{
	ASSERT_EQ(resources.InitCheck(), B_OK);
	// The loop looks at six indexes only, so a seventh resource would show up here and nowhere
	// else. The order counts too: resource i must be entry i of the table.
	ASSERT_EQ(resources.CountResources(), 6);
	for (int32 i = 0; i < 6; i++) {
		SCOPED_TRACE(i);
		type_code type = 0;
		int32 id = 0;
		const char* name = nullptr;
		size_t size = 0;
		ASSERT_TRUE(resources.GetResourceInfo(i, &type, &id, &name, &size));
		EXPECT_EQ(type, kApplicationResources[i].type);
		EXPECT_EQ(id, kApplicationResources[i].id);
		EXPECT_STREQ(name, kApplicationResources[i].name);
		EXPECT_EQ(size, kApplicationResources[i].size);
	}
}

}  // namespace

TEST(ExecutableResources, TheProgramCarriesTheApplicationResources)
{
	BResources resources(ResourceTestFiles::SelfPath().c_str());
	expect_application_resources(resources);

	size_t size = 0;
	const void* flags = resources.LoadResource(B_APP_FLAGS_TYPE, "BEOS:APP_FLAGS", &size);
	ASSERT_NE(flags, nullptr);
	// The flags are stored as four bytes, lowest first, so 04 00 00 00 is the number 4.
	EXPECT_EQ(std::memcmp(flags, "\x04\0\0\0", 4), 0);
	const char* type = static_cast<const char*>(
		resources.LoadResource(B_MIME_STRING_TYPE, 2, &size));
	ASSERT_NE(type, nullptr);
	// Both strings are taken at the stored size. The text has 34 characters, so a size of 35 would
	// compare the terminating zero as well.
	EXPECT_EQ(std::string(type, size), std::string("application/x-vnd.Be-elfexecutable", size));
}

TEST(ExecutableResources, AppFileInfoReadsTheIdentity)
{
	BAppFileInfo info;
	ASSERT_EQ(info.SetTo(ResourceTestFiles::SelfPath().c_str()), B_OK);

	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetSignature(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Orsek-ZephlyUpdater");
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Be-elfexecutable");

	uint32 flags = 0;
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, static_cast<uint32>(B_SINGLE_LAUNCH | B_BACKGROUND_APP));

	version_info version;
	// Filled with a pattern first, so that a field GetVersionInfo leaves alone cannot pass for one
	// it set to zero.
	std::memset(&version, 0x55, sizeof(version));
	ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
	EXPECT_EQ(version.major, 0u);
	EXPECT_EQ(version.middle, 0u);
	EXPECT_EQ(version.minor, 1u);
	EXPECT_EQ(version.variety, static_cast<uint32>(B_DEVELOPMENT_VERSION));
	EXPECT_EQ(version.internal, 0u);
	EXPECT_STREQ(version.short_info, "Zephly Updater");
	EXPECT_STREQ(version.long_info, "");

	version_info system;
	std::memset(&system, 0x55, sizeof(system));
	// The program has no system version to tell, yet the call succeeds and must clear the whole
	// structure, including the bytes behind the ends of its strings.
	ASSERT_EQ(info.GetVersionInfo(&system, B_SYSTEM_VERSION_KIND), B_OK);
	const version_info zero = {};
	EXPECT_EQ(std::memcmp(&system, &zero, sizeof(zero)), 0);
}

TEST(ExecutableResources, IconsAreTheOnesDrawnInTheSources)
{
	BAppFileInfo info;
	ASSERT_EQ(info.SetTo(ResourceTestFiles::SelfPath().c_str()), B_OK);
	const struct {
		icon_size size;
		const char* art;
	} icons[] = {{B_MINI_ICON, "/mini_icon.txt"}, {B_LARGE_ICON, "/large_icon.txt"}};
	for (const auto& icon : icons) {
		SCOPED_TRACE(icon.art);
		// The icon_size values are the side lengths themselves, 16 and 32.
		const int32 side = icon.size;
		// A BRect includes its last pixel, so 16 pixels run from 0 to 15.
		BBitmap bitmap(BRect(0, 0, side - 1, side - 1), B_CMAP8);
		ASSERT_EQ(info.GetIcon(&bitmap, icon.size), B_OK);
		const std::vector<uint8_t> expected = read_icon_art(resources_dir() + icon.art);
		ASSERT_EQ(expected.size(), static_cast<size_t>(side * side));
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap.Bits());
		// Reading the bits as one run works because rows of 16 or 32 one-byte pixels need no
		// padding.
		EXPECT_EQ(std::vector<uint8_t>(bits, bits + side * side), expected);
		EXPECT_EQ(bits[0], B_TRANSPARENT_MAGIC_CMAP8);
		// The middle pixel, for the mini icon 8 * 16 + 8 = 136, must be drawn; an icon left wholly
		// transparent would fail here.
		EXPECT_NE(bits[side / 2 * side + side / 2], B_TRANSPARENT_MAGIC_CMAP8);
	}
}

TEST(ExecutableResources, GetIconChecksTheBitmap)
{
	BAppFileInfo info;
	ASSERT_EQ(info.SetTo(ResourceTestFiles::SelfPath().c_str()), B_OK);
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	BBitmap rgba(BRect(0, 0, 15, 15), B_RGBA32);
	// One pixel too wide: 0 to 16 makes 17 columns.
	BBitmap wide(BRect(0, 0, 16, 15), B_CMAP8);
	BBitmap invalid(BRect(0, 0, -1, -1), B_CMAP8);
	EXPECT_EQ(info.GetIcon(&large, B_MINI_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.GetIcon(&rgba, B_MINI_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.GetIcon(&wide, B_MINI_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.GetIcon(&invalid, B_MINI_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.GetIcon(nullptr, B_MINI_ICON), B_BAD_VALUE);
	// 24 is neither of the two icon sizes, so the size is refused whatever the bitmap.
	EXPECT_EQ(info.GetIcon(&large, static_cast<icon_size>(24)), B_BAD_VALUE);

	// An offset bitmap of the right size is fine.
	BBitmap offset(BRect(10, 20, 25, 35), B_CMAP8);
	EXPECT_EQ(info.GetIcon(&offset, B_MINI_ICON), B_OK);

	BAppFileInfo unset;
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_EQ(unset.GetIcon(&mini, B_MINI_ICON), B_NO_INIT);
	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(unset.GetSignature(text), B_NO_INIT);
}

TEST(ExecutableResources, TheRunningProgramsAreReadOncePerProcessAndOtherFilesEachTime)
{
	const std::string self = ResourceTestFiles::SelfPath();
	ResourceTestFiles files;
	std::vector<uint8_t> image;
	ASSERT_EQ(BPrivate::ResourceImage::Build({{'ABCD', 1, "probe", {1, 2, 3}}}, &image), B_OK);
	const std::string other = files.Write("image", image);
	// A copy of the running program is another file, with the same bytes.
	const std::string copy = files.Write("copy", ResourceTestFiles::ReadAll(self));

	// Must come before the counters are taken: it makes sure the running program has been read, so
	// the first two cases can expect no further read.
	BResources first(self.c_str());
	expect_application_resources(first);
	const BPrivate::ResourceReads before = BPrivate::resource_reads();
	// Here reads is how often the case may read a file's resources, and count is how many it
	// finds. The second case of the other file expects a read again, since only the running
	// program is kept.
	const struct {
		const char* what;
		std::string path;
		bool byFile;
		uint64 reads;
		int32 count;
	} cases[] = {
		{"the running program by path", self, false, 0, 6},
		{"the running program by an open file", self, true, 0, 6},
		{"another file", other, false, 1, 1},
		{"the same other file again", other, true, 1, 1},
		{"a copy of the running program", copy, false, 1, 6},
	};
	for (const auto& each : cases) {
		SCOPED_TRACE(each.what);
		const BPrivate::ResourceReads start = BPrivate::resource_reads();
		BFile file(each.path.c_str(), B_READ_ONLY);
		std::unique_ptr<BResources> resources = each.byFile
			? std::make_unique<BResources>(&file)
			: std::make_unique<BResources>(each.path.c_str());
		ASSERT_EQ(resources->InitCheck(), B_OK);
		EXPECT_EQ(resources->CountResources(), each.count);
		const BPrivate::ResourceReads end = BPrivate::resource_reads();
		// Setting an object counts as a set even when it needs no read.
		EXPECT_EQ(end.sets - start.sets, 1u);
		EXPECT_EQ(end.reads - start.reads, each.reads);
	}
	// Each object holds the resources for as long as it lives, shared or not.
	expect_application_resources(first);
	// The sum of the cases: 0 + 0 + 1 + 1 + 1.
	EXPECT_EQ(BPrivate::resource_reads().reads - before.reads, 3u);
}

TEST(ExecutableResources, ThreadsSettingTheRunningProgramAtOnceReadItOnce)
{
	const std::string self = ResourceTestFiles::SelfPath();
	const BPrivate::ResourceReads before = BPrivate::resource_reads();
	// Sized before the threads start, so the references they hold stay valid and each thread
	// writes an element of its own.
	std::vector<std::unique_ptr<BResources>> sets(4);
	std::vector<std::thread> threads;
	for (std::unique_ptr<BResources>& each : sets)
		threads.emplace_back([&each, &self] { each = std::make_unique<BResources>(self.c_str()); });
	for (std::thread& thread : threads)
		thread.join();
	for (std::unique_ptr<BResources>& each : sets)
		expect_application_resources(*each);
	// One read when this test runs alone, none when an earlier test in the process has already
	// read the program.
	EXPECT_LE(BPrivate::resource_reads().reads - before.reads, 1u);
}

TEST(ExecutableResources, SurviveStrip)
{
	// The strip of the build (what install/strip runs) and both common ones.
	int tried = 0;
	for (const std::string& strip :
		{std::string(STRIP_PATH), std::string("strip"), std::string("llvm-strip")}) {
		SCOPED_TRACE(strip);
		// A strip that is not named or not installed is passed over.
		if (strip.empty() || ResourceTestFiles::Run("command -v " + strip) != 0)
			continue;
		tried++;
		ResourceTestFiles files;
		const std::string stripped = files.Directory() + "/stripped";
		ASSERT_EQ(
			ResourceTestFiles::Run(strip + " -o " + stripped + " " + ResourceTestFiles::SelfPath()),
			0);
		// A smaller file shows that strip did remove something; otherwise the checks below would
		// prove little.
		ASSERT_LT(ResourceTestFiles::ReadAll(stripped).size(),
			ResourceTestFiles::ReadAll(ResourceTestFiles::SelfPath()).size());
		BResources resources(stripped.c_str());
		expect_application_resources(resources);
		// A stripped program still runs, with its resources.
		std::string output;
		// The filter names another test, so the stripped copy does not run this one and strip
		// itself again.
		EXPECT_EQ(ResourceTestFiles::Run(stripped
						  + " --gtest_filter=ExecutableResources."
							"TheProgramCarriesTheApplicationResources",
					  &output),
			0)
			<< output;
	}
	// Without this the test would pass with no strip found and nothing checked.
	EXPECT_GT(tried, 0);
}

TEST(ExecutableResources, FilesWithoutGoodResourcesFailCleanly)
{
	ResourceTestFiles files;
	const std::vector<uint8_t> self = ResourceTestFiles::ReadAll(ResourceTestFiles::SelfPath());
	const size_t imageAt = find_attached_image(self);
	ASSERT_NE(imageAt, std::string::npos);

	// listres is built without resources.
	const std::string withoutSection = LISTRES_PATH;

	std::vector<uint8_t> damagedImage = self;
	// One bit flipped behind the 12 bytes that mark the image: it can still be recognised, but its
	// content must be found damaged.
	damagedImage[imageAt + 40] ^= 0x01;
	std::vector<uint8_t> wildTable = self;
	// The offset is eight bytes, lowest first, in a 64-bit ELF header; byte 7 is the highest, so
	// the value becomes at least 0x7F00000000000000.
	wildTable[0x28 + 7] = 0x7F;  // section table offset far beyond the end
	std::vector<uint8_t> bigEntries = self;
	// Both bytes of the 16-bit entry size are set, which makes it 65535.
	bigEntries[0x3A] = 0xFF;  // section header entries larger than the file allows
	bigEntries[0x3B] = 0xFF;
	std::vector<uint8_t> bigEndian = self;
	// Byte 5 of an ELF file tells its byte order, and 2 means big-endian.
	bigEndian[5] = 2;

	// B_BAD_TYPE stands for files not taken as a readable ELF file, B_BAD_DATA for those that are
	// but prove broken, and B_NAME_NOT_FOUND for a sound one that carries no resources.
	const struct {
		const char* what;
		std::string path;
		status_t expected;
	} cases[] = {
		{"missing file", files.Directory() + "/missing", B_ENTRY_NOT_FOUND},
		{"directory", files.Directory(), B_IS_A_DIRECTORY},
		{"empty file", files.Write("empty", {}), B_BAD_TYPE},
		{"text file", files.Write("text", {'h', 'e', 'l', 'l', 'o', '\n'}), B_BAD_TYPE},
		{"ELF magic only", files.Write("elf-magic", {0x7F, 'E', 'L', 'F'}), B_BAD_TYPE},
		{"ELF without resources", withoutSection, B_NAME_NOT_FOUND},
		{"ELF of another byte order", files.Write("big-endian", bigEndian), B_BAD_TYPE},
		{"truncated executable",
			files.Write("truncated",
				std::vector<uint8_t>(self.begin(), self.begin() + self.size() / 2)),
			B_BAD_DATA},
		{"damaged image", files.Write("damaged", damagedImage), B_BAD_DATA},
		{"section table beyond the end", files.Write("wild-table", wildTable), B_BAD_DATA},
		{"oversized section entries", files.Write("big-entries", bigEntries), B_BAD_DATA},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.what);
		BResources resources(test.path.c_str());
		EXPECT_EQ(resources.InitCheck(), test.expected);
		// After a failure the object acts as an empty set, and lookups return null.
		EXPECT_EQ(resources.CountResources(), 0);
		EXPECT_EQ(resources.LoadResource(B_MINI_ICON_TYPE, 101, nullptr), nullptr);

		BAppFileInfo info;
		EXPECT_EQ(info.SetTo(test.path.c_str()), test.expected);
		char text[B_MIME_TYPE_LENGTH];
		// Later calls report B_NO_INIT, not the error SetTo gave.
		EXPECT_EQ(info.GetSignature(text), B_NO_INIT);
	}
}

TEST(ExecutableResources, ReadThroughAnOpenFile)
{
	BFile file(ResourceTestFiles::SelfPath().c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	BResources resources(&file);
	expect_application_resources(resources);

	BAppFileInfo info(&file);
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(info.GetIcon(&mini, B_MINI_ICON), B_OK);

	BFile unopened;
	EXPECT_NE(BAppFileInfo(&unopened).InitCheck(), B_OK);
	// The same open file was accepted above, so it is the second argument, true, that gets
	// refused.
	EXPECT_EQ(BResources(&file, true).InitCheck(), B_NOT_ALLOWED);
}
