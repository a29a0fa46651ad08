// An image in memory: B_CMAP8 (one colour-map index a pixel) or B_RGBA32 /
// B_RGB32 (four bytes a pixel, in memory order blue, green, red, alpha).
#ifndef BITMAP_H
#define BITMAP_H

#include <memory>

#include <GraphicsDefs.h>
#include <Rect.h>

class BBitmap {
public:
	// A bitmap of bounds.Width() + 1 by bounds.Height() + 1 pixels, all
	// zero. Invalid bounds, an unsupported colour space or an image too
	// large give InitCheck() B_BAD_VALUE (or B_NO_MEMORY) and no bits.
	// The view flag is kept for the API; no view draws into a bitmap here.
	BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews = false,
		bool needsContiguous = false);
	virtual ~BBitmap();

	BBitmap(const BBitmap&) = delete;
	BBitmap& operator=(const BBitmap&) = delete;

	status_t InitCheck() const;
	bool IsValid() const;

	// Rows are padded to a multiple of four bytes.
	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	BRect Bounds() const;
	color_space ColorSpace() const;

	// Copies `length` bytes of raw pixel data, laid out as this bitmap's
	// own bits, to `offset` bytes into the bits; data beyond the end is
	// dropped. A colour space other than the bitmap's is converted (CMAP8
	// to or from RGBA32/RGB32) when offset is 0 and the data is in rows of
	// the bitmap's width; anything else is ignored.
	void SetBits(const void* data, int32 length, int32 offset, color_space colorSpace);

	// Imports rows of `bytesPerRow` bytes in `colorSpace`, converting as
	// needed; at most `length` bytes are read. Only offset 0 is supported.
	status_t ImportBits(const void* data, int32 length, int32 bytesPerRow, int32 offset,
		color_space colorSpace);
	// Imports a bitmap of the same size, converting its colour space.
	status_t ImportBits(const BBitmap* bitmap);

private:
	BRect fBounds;
	color_space fColorSpace;
	int32 fWidth;
	int32 fHeight;
	int32 fBytesPerRow;
	std::unique_ptr<uint8[]> fBits;
	status_t fStatus;
};

#endif
