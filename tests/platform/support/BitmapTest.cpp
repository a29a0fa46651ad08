// Bitmaps (geometry, bits, import through the colour map) and the fixed
// colour map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <Bitmap.h>
#include <ColorMap.h>
#include <ColorMapBuilder.h>

#include "RgbaPixel.h"

TEST(Bitmap, GeometryAndInvalidBounds)
{
	// Bounds are inclusive, so 0 to 4 is five pixels: 5 bytes padded to 8, times 3 rows, gives 24.
	// In B_RGBA32 five pixels take 20 bytes and need no padding. The bounds from 10 to 14 give the
	// same size as 0 to 4, as the origin does not count.
	const struct {
		BRect bounds;
		color_space space;
		status_t status;
		int32 bytesPerRow;
		int32 length;
	} cases[] = {
		{BRect(0, 0, 15, 15), B_CMAP8, B_OK, 16, 256},
		{BRect(0, 0, 31, 31), B_CMAP8, B_OK, 32, 1024},
		{BRect(0, 0, 4, 2), B_CMAP8, B_OK, 8, 24},  // rows padded to four bytes
		{BRect(10, 10, 14, 12), B_RGBA32, B_OK, 20, 60},
		{BRect(0, 0, -1, -1), B_CMAP8, B_BAD_VALUE, 0, 0},
		{BRect(0, 0, 1e9f, 1e9f), B_CMAP8, B_BAD_VALUE, 0, 0},
		{BRect(0, 0, 16383, 16383), B_RGBA32, B_BAD_VALUE, 0, 0},  // 1 GiB
		{BRect(0, 0, NAN, 3), B_CMAP8, B_BAD_VALUE, 0, 0},
		{BRect(0, 0, 3, 3), B_NO_COLOR_SPACE, B_BAD_VALUE, 0, 0},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.bounds.right);
		BBitmap bitmap(test.bounds, test.space);
		EXPECT_EQ(bitmap.InitCheck(), test.status);
		EXPECT_EQ(bitmap.BytesPerRow(), test.bytesPerRow);
		EXPECT_EQ(bitmap.BitsLength(), test.length);
		// A refused bitmap has no buffer and reports zero for both sizes.
		EXPECT_EQ(bitmap.Bits() != nullptr, test.status == B_OK);
		if (test.status == B_OK) {
			EXPECT_EQ(bitmap.Bounds(), test.bounds);
			EXPECT_EQ(bitmap.ColorSpace(), test.space);
			const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
			// A new bitmap starts with every byte zero, padding included.
			EXPECT_EQ(std::count(bits, bits + bitmap.BitsLength(), 0), bitmap.BitsLength());
		}
	}
}

TEST(Bitmap, SetBitsAndImportConvertThroughTheColourMap)
{
	BBitmap indexed(BRect(0, 0, 2, 1), B_CMAP8);
	// Two rows of four bytes: 0, 31, 255 with pad 212, then 42, 250, 1 with pad 2.
	const uint8 indices[] = {0, 31, 255, 32 + 5 * 36, 42, 250, 1, 2};
	// Claims 100 bytes although the array holds 8, so the length must be cut to the bitmap's 8
	// before anything is read.
	indexed.SetBits(indices, 100, 0, B_CMAP8);  // too long: the rest is dropped
	// Raw bits include the row padding: three pixels and one pad byte a row.
	EXPECT_EQ(std::memcmp(indexed.Bits(), indices, indexed.BitsLength()), 0);

	BBitmap rgba(BRect(0, 0, 2, 1), B_RGBA32);
	ASSERT_EQ(rgba.ImportBits(&indexed), B_OK);
	const color_map* map = system_colors();
	const uint32_t* pixels = static_cast<const uint32_t*>(rgba.Bits());
	EXPECT_EQ(pixels[0], pixel_of(map->color_list[0]));
	EXPECT_EQ(pixels[1], pixel_of(map->color_list[31]));
	EXPECT_EQ(pixels[2] >> 24, 0u) << "index 255 becomes transparent";
	// Three RGBA pixels fill 12 bytes without padding, so pixel 3 opens the second row. In the
	// indexed source that row starts at byte 4, after the pad byte.
	EXPECT_EQ(pixels[3], pixel_of(map->color_list[indices[4]]));

	BBitmap back(BRect(0, 0, 2, 1), B_CMAP8);
	ASSERT_EQ(back.ImportBits(&rgba), B_OK);
	const uint8* bits = static_cast<const uint8*>(back.Bits());
	const uint8 expected[] = {0, 31, 255};
	// Stops after three bytes because the fourth is padding, which carries no pixel.
	EXPECT_EQ(std::memcmp(bits, expected, 3), 0);
	EXPECT_EQ(bits[4], indices[4]);

	BBitmap other(BRect(0, 0, 3, 1), B_CMAP8);
	// Four pixels wide against three: the sizes must match.
	EXPECT_EQ(other.ImportBits(&rgba), B_BAD_VALUE);
	EXPECT_EQ(other.ImportBits(indices, 8, 4, 1, B_CMAP8), B_BAD_VALUE);
	EXPECT_EQ(other.ImportBits(nullptr, 8, 4, 0, B_CMAP8), B_BAD_VALUE);
	// A short source fills only what it holds.
	EXPECT_EQ(other.ImportBits(indices, 5, 4, 0, B_CMAP8), B_OK);
	EXPECT_EQ(static_cast<uint8*>(other.Bits())[4], indices[4]);
	// Five source bytes fill the first row and one pixel of the second; the next byte keeps its
	// initial zero.
	EXPECT_EQ(static_cast<uint8*>(other.Bits())[5], 0);
}

TEST(ColorMap, FixedMapWithOneTransparentEntry)
{
	const color_map* map = system_colors();
	// Both calls must return the same table, not two equal copies.
	ASSERT_EQ(map, system_colors());
	EXPECT_EQ(map->color_list[B_TRANSPARENT_MAGIC_CMAP8].alpha, 0);
	EXPECT_EQ(map->color_list[0], make_color(0, 0, 0));
	EXPECT_EQ(map->color_list[31], make_color(255, 255, 255));
	// Ends at 254, since 255 is the transparent entry.
	for (int i = 0; i < 255; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(map->color_list[i].alpha, 255);
		// Every opaque entry is found again from its own colour.
		const uint8 found = BPrivate::ColorMap::IndexForColor(map->color_list[i]);
		// Compares colours rather than indices, so an entry whose colour occurs twice may be found
		// at its other place.
		EXPECT_EQ(map->color_list[found], map->color_list[i]);
	}
	EXPECT_EQ(BPrivate::ColorMap::IndexForColor(make_color(1, 2, 3, 0)), B_TRANSPARENT_MAGIC_CMAP8);
	EXPECT_EQ(map->color_list[map->inversion_map[0]], make_color(255, 255, 255));
}

TEST(ColorMap, TableCompiledInEqualsTheAlgorithmRunNow)
{
	auto built = std::make_unique<color_map>();
	// A non-zero fill, so that an entry Build leaves unwritten does not pass as a zero.
	std::memset(built.get(), 0xA5, sizeof(color_map));
	BPrivate::ColorMapBuilder::Build(*built);
	const color_map* compiled = system_colors();
	EXPECT_EQ(built->id, compiled->id);
	for (int i = 0; i < 256; i++) {
		EXPECT_EQ(built->color_list[i], compiled->color_list[i]) << "colour " << i;
		EXPECT_EQ(built->inversion_map[i], compiled->inversion_map[i]) << "inversion " << i;
	}
	// Counts the differences to give one failure instead of up to 32768 messages.
	int differing = 0;
	for (int i = 0; i < 32768; i++)
		differing += built->index_map[i] != compiled->index_map[i];
	EXPECT_EQ(differing, 0);
	// The 15-bit table agrees with a full search of the map.
	for (int rgb15 : {0, 0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210, 0x1234}) {
		// Stretches five bits to eight: 0x4210 has 16 in each channel, and 16 * 255 / 31 gives
		// 131.
		const int red = ((rgb15 >> 10) & 31) * 255 / 31;
		const int green = ((rgb15 >> 5) & 31) * 255 / 31;
		const int blue = (rgb15 & 31) * 255 / 31;
		EXPECT_EQ(compiled->index_map[rgb15],
			BPrivate::ColorMap::IndexForColor(make_color(red, green, blue)))
			<< rgb15;
	}
}
