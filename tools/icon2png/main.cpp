// icon2png FILE OUTPUT.png [16|32]: writes an executable's icon (the large
// one unless 16 is given) as a PNG with alpha, in the platform's colours.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <AppFileInfo.h>
#include <Bitmap.h>
#include <GraphicsDefs.h>

#include "PngWriter.h"

int
main(int argc, char** argv)
{
	if (argc != 3 && argc != 4) {
		std::fprintf(stderr, "usage: icon2png FILE OUTPUT.png [16|32]\n");
		return 2;
	}
	icon_size size = B_LARGE_ICON;
	if (argc == 4) {
		if (std::strcmp(argv[3], "16") == 0)
			size = B_MINI_ICON;
		else if (std::strcmp(argv[3], "32") != 0) {
			std::fprintf(stderr, "icon2png: the size is 16 or 32\n");
			return 2;
		}
	}
	BAppFileInfo info;
	status_t status = info.SetTo(argv[1]);
	BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	if (status == B_OK)
		status = info.GetIcon(&icon, size);
	if (status != B_OK) {
		std::fprintf(stderr, "icon2png: %s: no icon: %s\n", argv[1], std::strerror(status));
		return 1;
	}

	const color_map* map = system_colors();
	std::vector<uint8_t> rgba;
	const uint8_t* bits = static_cast<const uint8_t*>(icon.Bits());
	for (int row = 0; row < size; row++) {
		for (int column = 0; column < size; column++) {
			const rgb_color& color = map->color_list[bits[row * icon.BytesPerRow() + column]];
			rgba.insert(rgba.end(), {color.red, color.green, color.blue, color.alpha});
		}
	}
	if (!PngWriter::Write(argv[2], size, size, rgba)) {
		std::fprintf(stderr, "icon2png: %s: cannot be written\n", argv[2]);
		return 1;
	}
	return 0;
}
