/*
 * Draws a bitmap into a 32-bit pixel buffer at a given position, without scaling. The source is
 * checked and clipped to the target first, then each visible pixel is converted from the colour
 * map or copied, skipped or blended according to its alpha and the drawing mode. The overload
 * taking a target bitmap describes its buffer as a Target and uses the same path.
 */
#include "PrivateBitmapPainter.h"

#include <algorithm>
#include <cmath>

#include "Bitmap.h"

namespace BPrivate {

namespace {

void
blend(uint8* target, const uint8* source)
{
	// Adding 127 before dividing by 255 rounds to nearest. A channel of 200 at alpha 128 over 100
	// gives (25600 + 12700 + 127) / 255 = 150.
	const int alpha = source[3];
	for (int channel = 0; channel < 3; channel++)
		target[channel] = static_cast<uint8>(
			(source[channel] * alpha + target[channel] * (255 - alpha) + 127) / 255);
	// The target keeps the share of its alpha that the source leaves uncovered: 128 over 128 gives
	// 128 + 64 = 192. The sum cannot pass 255.
	target[3] = static_cast<uint8>(alpha + (target[3] * (255 - alpha) + 127) / 255);
}

}  // namespace

status_t
BitmapPainter::Draw(const BBitmap& bitmap, const Target& target, BPoint where, drawing_mode mode)
{
	if (mode != B_OP_COPY && mode != B_OP_OVER && mode != B_OP_ALPHA)
		return B_UNSUPPORTED;
	const color_space space = bitmap.ColorSpace();
	if (!bitmap.IsValid() || (space != B_CMAP8 && space != B_RGBA32 && space != B_RGB32))
		return B_BAD_VALUE;
	// The product is computed in 64 bits, so a huge width cannot overflow and slip past the check.
	if (target.bits == nullptr || target.width < 0 || target.height < 0
		|| target.bytesPerRow < static_cast<int64>(target.width) * 4)
		return B_BAD_VALUE;
	// NaN would pass through the clamp below, and converting it to an integer is undefined.
	if (!std::isfinite(where.x) || !std::isfinite(where.y))
		return B_BAD_VALUE;

	const BRect bounds = bitmap.Bounds();
	// A BRect includes both edges: bounds from 0 to 31 have a Width() of 31 but hold 32 columns.
	const int64 width = static_cast<int64>(bounds.Width()) + 1;
	const int64 height = static_cast<int64>(bounds.Height()) + 1;
	// Positions far outside any target are clamped; they draw nothing either way.
	const int64 left = static_cast<int64>(std::floor(std::clamp(where.x, -1e9f, 1e9f)));
	// Flooring sends -0.5 to -1, where a plain cast would give 0.
	const int64 top = static_cast<int64>(std::floor(std::clamp(where.y, -1e9f, 1e9f)));

	// Clips in source coordinates. A 32-column bitmap at left -5 on a 20-column target draws
	// columns 5 to 24, landing on 0 to 19. With no overlap the range is empty and the loop does
	// not run.
	const int64 firstColumn = std::max<int64>(0, -left);
	const int64 lastColumn = std::min<int64>(width, target.width - left);
	const int64 firstRow = std::max<int64>(0, -top);
	const int64 lastRow = std::min<int64>(height, target.height - top);

	const color_map* map = system_colors();
	const uint8* sourceBits = static_cast<const uint8*>(bitmap.Bits());
	for (int64 row = firstRow; row < lastRow; row++) {
		const uint8* sourceRow = sourceBits + row * bitmap.BytesPerRow();
		uint8* targetRow = target.bits + (top + row) * target.bytesPerRow;
		for (int64 column = firstColumn; column < lastColumn; column++) {
			uint8* pixel = targetRow + (left + column) * 4;
			if (space == B_CMAP8) {
				const uint8 index = sourceRow[column];
				// In copy mode the transparent index is not skipped but written with its colour
				// from the map.
				if (index == B_TRANSPARENT_MAGIC_CMAP8 && mode != B_OP_COPY)
					continue;
				const rgb_color& color = map->color_list[index];
				// Target pixels are stored as blue, green, red, alpha.
				pixel[0] = color.blue;
				pixel[1] = color.green;
				pixel[2] = color.red;
				pixel[3] = color.alpha;
				continue;
			}
			const uint8* source = sourceRow + column * 4;
			// The fourth byte of a B_RGB32 pixel is ignored and the pixel counts as opaque.
			const uint8 alpha = space == B_RGB32 ? 255 : source[3];
			if (mode == B_OP_COPY || alpha == 255) {
				std::copy(source, source + 3, pixel);
				pixel[3] = alpha;
			} else if (alpha != 0) {
				if (mode == B_OP_ALPHA) {
					blend(pixel, source);
				} else {
					// B_OP_OVER does not blend: a partly transparent pixel replaces the target,
					// alpha included.
					std::copy(source, source + 3, pixel);
					pixel[3] = alpha;
				}
			}
		}
	}
	return B_OK;
}

status_t
BitmapPainter::Draw(const BBitmap& bitmap, BBitmap& target, BPoint where, drawing_mode mode)
{
	if (!target.IsValid() || (target.ColorSpace() != B_RGBA32 && target.ColorSpace() != B_RGB32))
		return B_BAD_VALUE;
	const BRect bounds = target.Bounds();
	const Target image = {static_cast<uint8*>(target.Bits()),
		static_cast<int32>(bounds.Width()) + 1, static_cast<int32>(bounds.Height()) + 1,
		target.BytesPerRow()};
	return Draw(bitmap, image, where, mode);
}

}  // namespace BPrivate
