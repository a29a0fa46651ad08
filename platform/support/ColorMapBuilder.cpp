/*
 * Fills a colour map in two stages: first the palette of greys, a colour cube, some extra colours
 * and one transparent slot, then two lookup tables found by nearest-colour search over that
 * palette. The order is essential, since NearestOpaque reads color_list while the tables are
 * built. The search stops before the transparent slot, so it cannot return it.
 */
#include "ColorMapBuilder.h"

namespace BPrivate {

namespace {

constexpr int kGreyCount = 32;
constexpr int kCubeStart = 32;
constexpr int kCubeLevels = 6;
constexpr int kExtraStart = kCubeStart + kCubeLevels * kCubeLevels * kCubeLevels;

constexpr rgb_color kExtraColors[] = {
	{216, 216, 216, 255},  // 248 panel grey
	{232, 232, 232, 255},  // 249 light panel grey
	{255, 203, 0, 255},    // 250 warm yellow
	{0, 140, 255, 255},    // 251 sky blue
	{64, 160, 255, 255},   // 252 light blue
	{24, 64, 160, 255},    // 253 deep blue
	{255, 140, 0, 255},    // 254 orange
};
// The extras have to end right below the transparent index: 32 + 216 + 7 = 255. Adding or removing
// a colour breaks the build here.
static_assert(
	kExtraStart + sizeof(kExtraColors) / sizeof(kExtraColors[0]) == B_TRANSPARENT_MAGIC_CMAP8);

// Shown as white where alpha is ignored, and fully transparent where not.
constexpr rgb_color kTransparentColor = {255, 255, 255, 0};

int32
distance(const rgb_color& a, int red, int green, int blue)
{
	const int dr = a.red - red;
	const int dg = a.green - green;
	const int db = a.blue - blue;
	// Left squared because only the order matters; the largest value, 3 * 255 * 255 = 195075, fits
	// easily.
	return dr * dr + dg * dg + db * db;
}

}  // namespace

uint8
ColorMapBuilder::NearestOpaque(const rgb_color* colors, int red, int green, int blue)
{
	int best = 0;
	int32 bestDistance = distance(colors[0], red, green, blue);
	for (int index = 1; index < B_TRANSPARENT_MAGIC_CMAP8; index++) {
		const int32 d = distance(colors[index], red, green, blue);
		// The strict comparison gives ties to the lowest index: black is at both 0 and 32, and the
		// search returns 0.
		if (d < bestDistance) {
			best = index;
			bestDistance = d;
		}
	}
	return static_cast<uint8>(best);
}

void
ColorMapBuilder::Build(color_map& built)
{
	color_map* map = &built;
	map->id = 0;
	for (int i = 0; i < kGreyCount; i++) {
		// Adding 15 before dividing by 31 rounds to nearest: i = 3 gives 780 / 31 = 25, where
		// plain division would give 24.
		const uint8 level = static_cast<uint8>((i * 255 + (kGreyCount - 1) / 2) / (kGreyCount - 1));
		map->color_list[i] = {level, level, level, 255};
	}
	for (int r = 0; r < kCubeLevels; r++) {
		for (int g = 0; g < kCubeLevels; g++) {
			for (int b = 0; b < kCubeLevels; b++) {
				// For example r = 1, g = 2, b = 3 lands at 32 + 36 + 12 + 3 = 83 with the colour
				// 51, 102, 153.
				map->color_list[kCubeStart + r * 36 + g * 6 + b] = {static_cast<uint8>(r * 51),
					static_cast<uint8>(g * 51), static_cast<uint8>(b * 51), 255};
			}
		}
	}
	int index = kExtraStart;
	for (const rgb_color& color : kExtraColors)
		map->color_list[index++] = color;
	map->color_list[B_TRANSPARENT_MAGIC_CMAP8] = kTransparentColor;

	for (int i = 0; i < B_TRANSPARENT_MAGIC_CMAP8; i++) {
		const rgb_color& c = map->color_list[i];
		// Black, for instance, looks for white and gets the grey at 31, ahead of its duplicate in
		// the cube.
		map->inversion_map[i] = NearestOpaque(map->color_list, 255 - c.red, 255 - c.green,
			255 - c.blue);
	}
	map->inversion_map[B_TRANSPARENT_MAGIC_CMAP8] = B_TRANSPARENT_MAGIC_CMAP8;

	// 15-bit colours, 5 bits each of red, green, blue from the high bit down.
	for (int rgb15 = 0; rgb15 < 32768; rgb15++) {
		// Stretches 0..31 to 0..255, rounding down: 31 becomes 255 and 16 becomes 131.
		const int red = ((rgb15 >> 10) & 31) * 255 / 31;
		const int green = ((rgb15 >> 5) & 31) * 255 / 31;
		const int blue = (rgb15 & 31) * 255 / 31;
		map->index_map[rgb15] = NearestOpaque(map->color_list, red, green, blue);
	}
}

}  // namespace BPrivate
