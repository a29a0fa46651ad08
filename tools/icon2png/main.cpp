// icon2png FILE OUTPUT.png [16|32]: writes an executable's icon (the large
// one unless 16 is given) as a PNG with alpha, in the platform's colours.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <AppFileInfo.h>
#include <Bitmap.h>
#include <GraphicsDefs.h>

#include "PngWriter.h"
#include "ToolCommandLine.h"

namespace {

// Reads an executable's icon as palette indexes, turns them into RGBA through the system colour
// map and hands the pixels to PngWriter. The operands are checked before either file is touched:
// wrong ones end with status 2, an unreadable icon or a failed write with 1.
const ToolCommandLine kCommandLine("icon2png",
	"usage: icon2png FILE OUTPUT.png [16|32]\n"
	"Writes the icon of an executable (the 32x32 one unless 16 is given) as a PNG\n"
	"with alpha, in the platform's colours.\n");

}  // namespace

int
main(int argc, char** argv)
{
	const int parsed = kCommandLine.ParseStandardOptions(argc, argv);
	if (parsed != ToolCommandLine::kContinue)
		return parsed;
	const int operands = argc - optind;
	if (operands != 2 && operands != 3)
		return kCommandLine.UsageError("FILE and OUTPUT.png are needed");
	const char* input = argv[optind];
	const char* output = argv[optind + 1];
	// The enum value doubles as the edge length in pixels, 32 here and 16 for B_MINI_ICON.
	icon_size size = B_LARGE_ICON;
	if (operands == 3) {
		if (std::strcmp(argv[optind + 2], "16") == 0)
			size = B_MINI_ICON;
		else if (std::strcmp(argv[optind + 2], "32") != 0)
			return kCommandLine.UsageError("the size is 16 or 32");
	}
	BAppFileInfo info;
	status_t status = info.SetTo(input);
	// BRect edges are inclusive, so 0 to 31 makes 32 pixels.
	BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	// Skipped after a failed SetTo(), so status keeps the first error for the message below.
	if (status == B_OK)
		status = info.GetIcon(&icon, size);
	if (status != B_OK) {
		return kCommandLine.Failure(printable(input) + ": no icon: " + std::strerror(status));
	}

	const color_map* map = system_colors();
	std::vector<uint8_t> rgba;
	const uint8_t* bits = static_cast<const uint8_t*>(icon.Bits());
	for (int row = 0; row < size; row++) {
		for (int column = 0; column < size; column++) {
			// Rows are BytesPerRow() apart, which can be more than the width because of padding.
			const rgb_color& color = map->color_list[bits[row * icon.BytesPerRow() + column]];
			rgba.insert(rgba.end(), {color.red, color.green, color.blue, color.alpha});
		}
	}
	if (!PngWriter::Write(output, size, size, rgba))
		return kCommandLine.Failure(printable(output) + ": cannot be written");
	return 0;
}
