// Platform-internal: the algorithm behind the system colour map (ColorMap.h).
// The build runs it once, in a generator program, and compiles the result
// into the support kit as a constant table, so that no program pays for the
// 32,768 nearest-colour searches of index_map at start-up.
#ifndef COLOR_MAP_BUILDER_H
#define COLOR_MAP_BUILDER_H

#include <GraphicsDefs.h>

namespace BPrivate {

class ColorMapBuilder {
public:
	// Fills every field of the map.
	static void Build(color_map& map);

	// The opaque entry of `colors` (never 255) nearest to the colour, by
	// squared distance in RGB; the lowest index on a tie.
	static uint8 NearestOpaque(const rgb_color* colors, int red, int green, int blue);
};

}  // namespace BPrivate

#endif
