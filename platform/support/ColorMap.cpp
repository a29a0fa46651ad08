#include "ColorMap.h"

#include "ColorMapBuilder.h"

namespace BPrivate {

// Generated at build time by ColorMapBuilder (generator/GenerateColorMap.cpp);
// constant data, so readers need no lock and start-up computes nothing.
extern const color_map kSystemColorMap;

const color_map&
ColorMap::System()
{
	return kSystemColorMap;
}

uint8
ColorMap::IndexForColor(rgb_color color)
{
	if (color.alpha < 128)
		return B_TRANSPARENT_MAGIC_CMAP8;
	// A full search rather than the 15-bit index_map, so that every colour
	// of the map is found exactly.
	return ColorMapBuilder::NearestOpaque(System().color_list, color.red, color.green, color.blue);
}

}  // namespace BPrivate

const color_map*
system_colors()
{
	return &BPrivate::ColorMap::System();
}
