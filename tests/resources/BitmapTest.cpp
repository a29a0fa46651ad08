/*
 * Checks bitmaps, the fixed colour map, and the painter that draws a bitmap onto 32-bit pixels.
 * Colours from the map are packed by pixel_of into the form the pixels have in memory, so that
 * results compare as whole numbers. The painter tests draw a half transparent 4×4 bitmap onto a
 * background of one known colour, then look at which pixels changed. The drawing mode decides what
 * the transparent half does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <Bitmap.h>
#include <ColorMap.h>
#include <PrivateBitmapPainter.h>

using BPrivate::BitmapPainter;

namespace {

constexpr uint32_t kBackground = 0xFF102030;  // opaque, blue 0x30 green 0x20 red 0x10

// Packs blue into the lowest byte and alpha into the highest, so red 0x10, green 0x20, blue 0x30
// and alpha 255 give 0xFF102030. The casts come before the shifts because alpha << 24 would not
// fit a signed int.
uint32_t pixel_of(const rgb_color& color)
{
	return static_cast<uint32_t>(color.blue) | (static_cast<uint32_t>(color.green) << 8)
		| (static_cast<uint32_t>(color.red) << 16) | (static_cast<uint32_t>(color.alpha) << 24);
}

// A drawing surface without row padding, filled with the background so that untouched pixels can
// be recognised.
struct Canvas {
	int32 width;
	int32 height;
	std::vector<uint32_t> pixels;

	Canvas(int32 w, int32 h) : width(w), height(h), pixels(static_cast<size_t>(w * h), kBackground) {}

	BitmapPainter::Target Target()
	{
		// The target borrows the vector's memory, so the canvas must outlive it and the vector
		// must not be resized. The last value is the row length in bytes, four for each pixel.
		return {reinterpret_cast<uint8*>(pixels.data()), width, height, width * 4};
	}
	uint32_t At(int32 x, int32 y) const
	{
		// Rows lie one after another: on a canvas 6 wide, (1, 2) is element 13. Coordinates are
		// not checked.
		return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
	}
};

// A 4×4 CMAP8 bitmap: index 255 (transparent) on the left half, 31 (white)
// on the right half.
std::unique_ptr<BBitmap> half_transparent()
{
	auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, 3, 3), B_CMAP8);
	uint8* bits = static_cast<uint8*>(bitmap->Bits());
	for (int y = 0; y < 4; y++) {
		// Steps by BytesPerRow rather than by the width, as rows may be padded; at this width both
		// are 4.
		for (int x = 0; x < 4; x++)
			bits[y * bitmap->BytesPerRow() + x] = x < 2 ? B_TRANSPARENT_MAGIC_CMAP8 : 31;
	}
	return bitmap;
}

}  // namespace

TEST(Bitmap, GeometryAndInvalidBounds)
{
	// Sizes follow from inclusive bounds: 10 to 14 is five pixels of four bytes, 20 a row, and 10
	// to 12 is three rows, 60 in all. Refused bounds report zero for both.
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
		EXPECT_EQ(bitmap.Bits() != nullptr, test.status == B_OK);
		if (test.status == B_OK) {
			EXPECT_EQ(bitmap.Bounds(), test.bounds);
			EXPECT_EQ(bitmap.ColorSpace(), test.space);
			const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
			// The count of zero bytes equals the whole length, so a new bitmap starts cleared.
			EXPECT_EQ(std::count(bits, bits + bitmap.BitsLength(), 0), bitmap.BitsLength());
		}
	}
}

TEST(Bitmap, SetBitsAndImportConvertThroughTheColourMap)
{
	BBitmap indexed(BRect(0, 0, 2, 1), B_CMAP8);
	// The fourth and eighth values fall on pad bytes, so 42 is the first pixel of the second row.
	const uint8 indices[] = {0, 31, 255, 32 + 5 * 36, 42, 250, 1, 2};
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
	// Pixel 3 here matches byte 4 there, since the RGBA rows have no padding and the indexed rows
	// have one pad byte.
	EXPECT_EQ(pixels[3], pixel_of(map->color_list[indices[4]]));

	BBitmap back(BRect(0, 0, 2, 1), B_CMAP8);
	ASSERT_EQ(back.ImportBits(&rgba), B_OK);
	const uint8* bits = static_cast<const uint8*>(back.Bits());
	const uint8 expected[] = {0, 31, 255};
	// Leaves out the pad byte at offset 3, which is not a pixel.
	EXPECT_EQ(std::memcmp(bits, expected, 3), 0);
	EXPECT_EQ(bits[4], indices[4]);

	BBitmap other(BRect(0, 0, 3, 1), B_CMAP8);
	// The source is 3 pixels wide and this bitmap 4; import does not scale or crop.
	EXPECT_EQ(other.ImportBits(&rgba), B_BAD_VALUE);
	EXPECT_EQ(other.ImportBits(indices, 8, 4, 1, B_CMAP8), B_BAD_VALUE);
	EXPECT_EQ(other.ImportBits(nullptr, 8, 4, 0, B_CMAP8), B_BAD_VALUE);
	// A short source fills only what it holds.
	EXPECT_EQ(other.ImportBits(indices, 5, 4, 0, B_CMAP8), B_OK);
	EXPECT_EQ(static_cast<uint8*>(other.Bits())[4], indices[4]);
	// Beyond the five bytes supplied, the bitmap keeps its zeros.
	EXPECT_EQ(static_cast<uint8*>(other.Bits())[5], 0);
}

TEST(ColorMap, FixedMapWithOneTransparentEntry)
{
	const color_map* map = system_colors();
	ASSERT_EQ(map, system_colors());
	EXPECT_EQ(map->color_list[B_TRANSPARENT_MAGIC_CMAP8].alpha, 0);
	EXPECT_EQ(map->color_list[0], make_color(0, 0, 0));
	EXPECT_EQ(map->color_list[31], make_color(255, 255, 255));
	for (int i = 0; i < 255; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(map->color_list[i].alpha, 255);
		// Every opaque entry is found again from its own colour.
		const uint8 found = BPrivate::ColorMap::IndexForColor(map->color_list[i]);
		// Checks the colour and not the index, which may differ where two entries hold the same
		// colour.
		EXPECT_EQ(map->color_list[found], map->color_list[i]);
	}
	// With alpha 0, the colour's other channels do not matter here: it maps to the transparent
	// index.
	EXPECT_EQ(BPrivate::ColorMap::IndexForColor(make_color(1, 2, 3, 0)), B_TRANSPARENT_MAGIC_CMAP8);
	EXPECT_EQ(map->color_list[map->inversion_map[0]], make_color(255, 255, 255));
}

TEST(BitmapPainter, OverKeepsTransparentPixelsCopyDoesNot)
{
	const std::unique_ptr<BBitmap> bitmap = half_transparent();
	const uint32_t white = pixel_of(system_colors()->color_list[31]);
	const uint32_t transparent = pixel_of(system_colors()->color_list[255]);
	// The modes differ in the left half alone: over and alpha leave the background, copy writes
	// the map's entry 255 with its alpha of 0.
	const struct {
		drawing_mode mode;
		uint32_t left;
	} cases[] = {{B_OP_OVER, kBackground}, {B_OP_ALPHA, kBackground}, {B_OP_COPY, transparent}};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.mode);
		Canvas canvas(6, 6);
		ASSERT_EQ(BitmapPainter::Draw(*bitmap, canvas.Target(), BPoint(1, 1), test.mode), B_OK);
		for (int y = 0; y < 6; y++) {
			for (int x = 0; x < 6; x++) {
				uint32_t expected = kBackground;
				// Drawn at (1, 1), the bitmap covers 1 to 4 both ways: columns 1 and 2 are its
				// transparent half, 3 and 4 the white one. The border of one pixel must stay
				// background.
				if (x >= 1 && x <= 4 && y >= 1 && y <= 4)
					expected = x <= 2 ? test.left : white;
				EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
			}
		}
	}
}

TEST(BitmapPainter, ClipsAtEveryEdge)
{
	const std::unique_ptr<BBitmap> bitmap = half_transparent();
	const uint32_t white = pixel_of(system_colors()->color_list[31]);
	// At (-2, -2) the bitmap's columns and rows 2 and 3 land on 0 and 1, four white pixels. At
	// -2.5 rounding down leaves column 3 on three rows; cutting towards zero would give -2 and six
	// white pixels. The huge offsets must end as nothing drawn, although they fit no int.
	const struct {
		BPoint where;
		int whitePixels;
	} cases[] = {
		{BPoint(-2, -2), 4},      // the bitmap's bottom-right 2×2 lands, all white
		{BPoint(-2.5f, 0), 3},    // rounded down to -3: only the last column lands
		{BPoint(0, 0), 3},        // the first white column, three rows of it
		{BPoint(3, 3), 0},
		{BPoint(-1e30f, 1e30f), 0},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.where.x);
		Canvas canvas(3, 3);
		ASSERT_EQ(BitmapPainter::Draw(*bitmap, canvas.Target(), test.where, B_OP_COPY), B_OK);
		EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), white), test.whitePixels);
	}
	Canvas canvas(3, 3);
	EXPECT_EQ(BitmapPainter::Draw(*bitmap, canvas.Target(), BPoint(0, 0), B_OP_INVERT),
		B_UNSUPPORTED);
	EXPECT_EQ(BitmapPainter::Draw(*bitmap, canvas.Target(), BPoint(NAN, 0), B_OP_COPY),
		B_BAD_VALUE);
	// Both refused draws must leave all nine pixels as they were.
	EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), kBackground), 9);
}

TEST(BitmapPainter, DrawsOntoAnRgbaBitmap)
{
	const std::unique_ptr<BBitmap> bitmap = half_transparent();
	BBitmap target(BRect(0, 0, 3, 3), B_RGBA32);
	// Four pixels of four bytes need no row padding, so the 16 pixels are contiguous and one fill
	// reaches them all.
	std::fill_n(static_cast<uint32_t*>(target.Bits()), 16, kBackground);
	ASSERT_EQ(BitmapPainter::Draw(*bitmap, target, BPoint(0, 0), B_OP_OVER), B_OK);
	const uint32_t* pixels = static_cast<const uint32_t*>(target.Bits());
	// Pixel 0 is in the transparent half and keeps the background; pixel 3 is in the white half.
	EXPECT_EQ(pixels[0], kBackground);
	EXPECT_EQ(pixels[3], pixel_of(system_colors()->color_list[31]));
	BBitmap indexed(BRect(0, 0, 3, 3), B_CMAP8);
	// An indexed bitmap can be the source but not the target.
	EXPECT_EQ(BitmapPainter::Draw(*bitmap, indexed, BPoint(0, 0), B_OP_OVER), B_BAD_VALUE);
}
