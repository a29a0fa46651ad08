// The bitmap painter draws bitmaps onto an RGBA target: the transfer modes,
// clipping at every edge, and an RGBA source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <Bitmap.h>
#include <ColorMap.h>
#include <PrivateBitmapPainter.h>

#include "RgbaPixel.h"

using BPrivate::BitmapPainter;

namespace {

constexpr uint32_t kBackground = 0xFF102030;  // opaque, blue 0x30 green 0x20 red 0x10

struct Canvas {
	int32 width;
	int32 height;
	std::vector<uint32_t> pixels;

	Canvas(int32 w, int32 h) : width(w), height(h), pixels(static_cast<size_t>(w * h), kBackground)
	{
	}

	BitmapPainter::Target Target()
	{
		return {reinterpret_cast<uint8*>(pixels.data()), width, height, width * 4};
	}
	uint32_t At(int32 x, int32 y) const
	{
		return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
	}
};

// A 4×4 CMAP8 bitmap: index 255 (transparent) on the left half, 31 (white)
// on the right half.
std::unique_ptr<BBitmap>
half_transparent()
{
	auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, 3, 3), B_CMAP8);
	uint8* bits = static_cast<uint8*>(bitmap->Bits());
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++)
			bits[y * bitmap->BytesPerRow() + x] = x < 2 ? B_TRANSPARENT_MAGIC_CMAP8 : 31;
	}
	return bitmap;
}

}  // namespace

TEST(BitmapPainter, OverKeepsTransparentPixelsCopyDoesNot)
{
	const std::unique_ptr<BBitmap> bitmap = half_transparent();
	const uint32_t white = pixel_of(system_colors()->color_list[31]);
	const uint32_t transparent = pixel_of(system_colors()->color_list[255]);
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
	const struct {
		BPoint where;
		int whitePixels;
	} cases[] = {
		{BPoint(-2, -2), 4},    // the bitmap's bottom-right 2×2 lands, all white
		{BPoint(-2.5f, 0), 3},  // rounded down to -3: only the last column lands
		{BPoint(0, 0), 3},      // the first white column, three rows of it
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
	EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), kBackground), 9);
}

TEST(BitmapPainter, AlphaModeBlendsAnRgbaSourceOverTheTarget)
{
	// One grey level per pixel: a source level and alpha drawn over an opaque
	// target level; the result stays opaque.
	const struct {
		uint8 source;
		uint8 alpha;
		uint8 target;
		uint8 expected;
	} cases[] = {
		{0, 0, 255, 255},  // fully transparent: the target stays
		{255, 0, 0, 0},
		{255, 1, 255, 255},  // white over white stays white at every alpha
		{255, 254, 255, 255},
		{0, 1, 255, 254},  // a trace of black over white
		{0, 254, 255, 1},
		{255, 1, 0, 1},  // a trace of white over black
		{255, 254, 0, 254},
		{0, 1, 0, 0},
		{127, 1, 0, 0},  // rounded to the nearest level
		{128, 1, 0, 1},
		{0, 255, 255, 0},  // opaque: the source replaces the target
		{255, 255, 0, 255},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(testing::Message()
			<< int(test.source) << " alpha " << int(test.alpha) << " over " << int(test.target));
		BBitmap source(BRect(0, 0, 0, 0), B_RGBA32);
		uint8* bits = static_cast<uint8*>(source.Bits());
		std::fill_n(bits, 3, test.source);
		bits[3] = test.alpha;
		uint32_t pixel = 0xFF000000u | test.target * 0x010101u;
		const BitmapPainter::Target target = {reinterpret_cast<uint8*>(&pixel), 1, 1, 4};
		ASSERT_EQ(BitmapPainter::Draw(source, target, BPoint(0, 0), B_OP_ALPHA), B_OK);
		EXPECT_EQ(pixel, 0xFF000000u | test.expected * 0x010101u);
	}
}

TEST(BitmapPainter, DrawsOntoAnRgbaBitmap)
{
	const std::unique_ptr<BBitmap> bitmap = half_transparent();
	BBitmap target(BRect(0, 0, 3, 3), B_RGBA32);
	std::fill_n(static_cast<uint32_t*>(target.Bits()), 16, kBackground);
	ASSERT_EQ(BitmapPainter::Draw(*bitmap, target, BPoint(0, 0), B_OP_OVER), B_OK);
	const uint32_t* pixels = static_cast<const uint32_t*>(target.Bits());
	EXPECT_EQ(pixels[0], kBackground);
	EXPECT_EQ(pixels[3], pixel_of(system_colors()->color_list[31]));
	BBitmap indexed(BRect(0, 0, 3, 3), B_CMAP8);
	EXPECT_EQ(BitmapPainter::Draw(*bitmap, indexed, BPoint(0, 0), B_OP_OVER), B_BAD_VALUE);
}
