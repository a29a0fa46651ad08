/*
 * Checks the binary resource image: building it, parsing it back, and refusing damaged bytes. One
 * sample set is built into an image that the tests parse whole, cut short, or alter at fixed
 * offsets. Altered images can have their checksum recomputed, so that the parser's later checks
 * are reached. The last test writes the same image to a file and reads it through BResources.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <PrivateResourceImage.h>
#include <Resources.h>

#include "ResourceTestFiles.h"

using BPrivate::ResourceImage;

namespace {

// The set covers a type with two ids, an empty name with empty data, a negative id, and a length
// of 7 that is no multiple of four.
std::vector<ResourceImage::Resource>
sample_resources()
{
	return {
		{'APPF', 1, "BEOS:APP_FLAGS", {4, 0, 0, 0}},
		{'MIMS', 1, "BEOS:APP_SIG", {'a', '/', 'b', 0}},
		{'MIMS', 2, "", {}},
		{'RAWT', -7, "odd size", {1, 2, 3, 4, 5, 6, 7}},
	};
}

std::vector<uint8_t>
sample_image()
{
	std::vector<uint8_t> image;
	// EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
	// void.
	EXPECT_EQ(ResourceImage::Build(sample_resources(), &image), B_OK);
	return image;
}

// Writes the value with its lowest byte first, so 0x7FFFFFFF becomes FF FF FF 7F. There is no
// bounds check: at + 4 must not pass the end of the image.
void
put32(std::vector<uint8_t>& image, size_t at, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Keeps the checksum right, so that the damage is found by the check that
// is meant to find it.
void
reseal(std::vector<uint8_t>& image)
{
	// The sum at offset 20 covers the bytes from 32 on, so the 32 header bytes, itself included,
	// are outside it.
	put32(image, 20, ResourceImage::Checksum(image.data() + 32, image.size() - 32));
}

}  // namespace

TEST(ResourceImage, BuildAndParseRoundTrip)
{
	ResourceImage image;
	ASSERT_EQ(image.SetTo(sample_image()), B_OK);
	const std::vector<ResourceImage::Resource> expected = sample_resources();
	ASSERT_EQ(image.CountEntries(), expected.size());
	for (size_t i = 0; i < expected.size(); i++) {
		SCOPED_TRACE(i);
		const ResourceImage::Entry* entry = image.EntryAt(i);
		ASSERT_NE(entry, nullptr);
		EXPECT_EQ(entry->type, expected[i].type);
		EXPECT_EQ(entry->id, expected[i].id);
		EXPECT_EQ(entry->name, expected[i].name);
		EXPECT_EQ(std::vector<uint8_t>(entry->data, entry->data + entry->size), expected[i].data);
		// Compares pointers: Find must return the very entry that EntryAt gives, not an equal one.
		EXPECT_EQ(image.Find(expected[i].type, expected[i].id), entry);
	}
	EXPECT_EQ(image.Find('MIMS', "BEOS:APP_SIG"), image.EntryAt(1));
	EXPECT_EQ(image.Find('MIMS', 3), nullptr);
	// The name exists, but under another type.
	EXPECT_EQ(image.Find('APPF', "BEOS:APP_SIG"), nullptr);
	EXPECT_EQ(image.EntryAt(4), nullptr);
}

TEST(ResourceImage, ChecksumIsTheStandardCrc32)
{
	const char* text = "123456789";
	// 0xCBF43926 is the well-known check value of CRC-32 for these nine digits; the length leaves
	// out the NUL.
	EXPECT_EQ(ResourceImage::Checksum(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(ResourceImage, BuildRefusesAmbiguousOrUnwritableResources)
{
	std::vector<uint8_t> image;
	// Type and id together are the key, so different names do not save the pair.
	EXPECT_EQ(ResourceImage::Build({{'A', 1, "x", {}}, {'A', 1, "y", {}}}, &image), B_BAD_VALUE);
	// The explicit length 3 keeps the NUL inside the name; from a bare literal the string would
	// end at "a".
	EXPECT_EQ(ResourceImage::Build({{'A', 1, std::string("a\0b", 3), {}}}, &image), B_BAD_VALUE);
	// The data alone takes up the whole limit, leaving no room for header and table.
	EXPECT_EQ(ResourceImage::Build(
				  {{'A', 1, "big", std::vector<uint8_t>(ResourceImage::kMaxImageSize)}}, &image),
		B_BAD_VALUE);
	EXPECT_TRUE(image.empty());
}

TEST(ResourceImage, EveryTruncationFailsCleanly)
{
	const std::vector<uint8_t> whole = sample_image();
	for (size_t length = 0; length < whole.size(); length++) {
		SCOPED_TRACE(length);
		ResourceImage image;
		const status_t status = image.SetTo(std::vector<uint8_t>(whole.begin(),
			whole.begin() + static_cast<std::ptrdiff_t>(length)));
		EXPECT_TRUE(status == B_BAD_DATA || status == B_BAD_TYPE) << status;
		EXPECT_EQ(image.CountEntries(), 0u);
	}
}

TEST(ResourceImage, DamagedImagesAreRefused)
{
	constexpr size_t kFirstEntry = 32;
	// A 32-byte header and four entries of 24 bytes put the end of the table at 128, where the
	// first name starts.
	const size_t tableEnd = kFirstEntry + 4 * 24;
	struct Damage {
		const char* what;
		void (*apply)(std::vector<uint8_t>&, size_t tableEnd);
		// False just for the flipped data byte, where the stale checksum is what must be noticed.
		bool keepChecksum;
		status_t expected;
	};
	// Offsets count from the entry's start: id at 4, name offset at 12, data offset at 16. The
	// last case writes at 32 + 24 + 4 + 24 = 84, the id of the third entry, turning 'MIMS' 2 into
	// a second 'MIMS' 1.
	const Damage damages[] = {
		{"other magic", [](auto& b, size_t) { b[0] = 'X'; }, true, B_BAD_TYPE},
		{"a flipped data byte", [](auto& b, size_t) { b.back() ^= 0x40; }, false, B_BAD_DATA},
		{"a later format", [](auto& b, size_t) { b[8] = 2; }, true, B_BAD_DATA},
		{"a longer length", [](auto& b, size_t) { put32(b, 16, b.size() + 1); }, true, B_BAD_DATA},
		{"more entries than fit", [](auto& b, size_t) { put32(b, 12, 0x7FFFFFFF); }, true,
			B_BAD_DATA},
		{"data past the end", [](auto& b, size_t) { put32(b, kFirstEntry + 20, 0xFFFFFFF0u); },
			true, B_BAD_DATA},
		{"data offset wrapping round",
			[](auto& b, size_t) { put32(b, kFirstEntry + 16, 0xFFFFFFFFu); }, true, B_BAD_DATA},
		{"data inside the table", [](auto& b, size_t) { put32(b, kFirstEntry + 16, 0); }, true,
			B_BAD_DATA},
		{"name past the end", [](auto& b, size_t) { put32(b, kFirstEntry + 12, b.size()); }, true,
			B_BAD_DATA},
		{"name without its NUL",
			[](auto& b, size_t end) { b[end + std::strlen("BEOS:APP_FLAGS")] = 'x'; }, true,
			B_BAD_DATA},
		{"two entries of one type and id",
			[](auto& b, size_t) { put32(b, kFirstEntry + 24 + 4 + 24, 1); }, true, B_BAD_DATA},
	};
	for (const Damage& damage : damages) {
		SCOPED_TRACE(damage.what);
		std::vector<uint8_t> bytes = sample_image();
		damage.apply(bytes, tableEnd);
		// Must follow the damage, since the sum is taken over the altered bytes.
		if (damage.keepChecksum)
			reseal(bytes);
		ResourceImage image;
		EXPECT_EQ(image.SetTo(bytes), damage.expected);
		EXPECT_EQ(image.CountEntries(), 0u);
	}
}

TEST(ResourceImage, BareImageFileReadsThroughBResources)
{
	ResourceTestFiles files;
	BResources resources(files.Write("bare.rsrc", sample_image()).c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_EQ(resources.CountResources(), 4);
	size_t size = 0;
	const void* data = resources.LoadResource('RAWT', -7, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(size, 7u);
	EXPECT_EQ(std::memcmp(data, "\1\2\3\4\5\6\7", 7), 0);
	EXPECT_TRUE(resources.HasResource('MIMS', ""));
	EXPECT_FALSE(resources.HasResource('MIMS', 3));

	int32 id = 0;
	const char* name = nullptr;
	// The index counts within the type: 1 is the second 'MIMS', whose id is 2, and 2 is past the
	// end. Without a type it counts over all four resources.
	EXPECT_TRUE(resources.GetResourceInfo('MIMS', 1, &id, &name, &size));
	EXPECT_EQ(id, 2);
	EXPECT_STREQ(name, "");
	EXPECT_FALSE(resources.GetResourceInfo('MIMS', 2, &id, &name, &size));
	EXPECT_FALSE(resources.GetResourceInfo(4, nullptr, nullptr, nullptr, nullptr));
	EXPECT_FALSE(resources.GetResourceInfo(-1, nullptr, nullptr, nullptr, nullptr));
}
