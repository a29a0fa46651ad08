// The platform's fixed 256-entry colour map of 8-bit (B_CMAP8) pixels.
// Platform-internal: applications reach it through system_colors().
//
// Layout of the map:
//   0 .. 31     a grey ramp from black (0) to white (31)
//   32 .. 247   a 6×6×6 colour cube: 32 + 36·r + 6·g + b, each level 0, 51 … 255
//   248 .. 254  extra interface and accent colours (see ColorMap.cpp)
//   255         B_TRANSPARENT_MAGIC_CMAP8: a transparent pixel
#ifndef COLOR_MAP_H
#define COLOR_MAP_H

#include <GraphicsDefs.h>

namespace BPrivate {

class ColorMap {
public:
	static const color_map& System();

	// The opaque entry (never 255) nearest to the colour, by squared
	// distance in RGB; a colour with
	// alpha below 128 maps to the transparent index 255.
	static uint8 IndexForColor(rgb_color color);
};

}  // namespace BPrivate

#endif
