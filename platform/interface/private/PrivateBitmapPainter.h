// Draws a BBitmap onto a four-byte-a-pixel image (blue, green, red, alpha in
// memory, as B_RGBA32), such as a view's off-screen image.
// Platform-internal: BView::DrawBitmap uses it.
#ifndef PRIVATE_BITMAP_PAINTER_H
#define PRIVATE_BITMAP_PAINTER_H

#include <GraphicsDefs.h>
#include <Point.h>

class BBitmap;

namespace BPrivate {

class BitmapPainter {
public:
	struct Target {
		uint8* bits;
		int32 width;
		int32 height;
		int32 bytesPerRow;
	};

	// Places the bitmap's top-left pixel at `where` (rounded down to whole
	// pixels) and clips to the target.
	//   B_OP_COPY   every pixel is written; a CMAP8 index 255 as the colour
	//               map's transparent colour
	//   B_OP_OVER   transparent pixels (CMAP8 index 255, or alpha 0 in an
	//               RGBA32 bitmap) leave the target untouched
	//   B_OP_ALPHA  as B_OP_OVER, and RGBA32 pixels are blended by alpha
	// Other modes give B_UNSUPPORTED and draw nothing.
	static status_t Draw(const BBitmap& bitmap, const Target& target, BPoint where,
		drawing_mode mode);

	// The same onto an RGBA32 or RGB32 bitmap.
	static status_t Draw(const BBitmap& bitmap, BBitmap& target, BPoint where, drawing_mode mode);
};

}  // namespace BPrivate

#endif
