/*
 * Copies a bitmap into tightly packed four-byte pixels by way of a B_RGBA32 bitmap, leaving the
 * image untouched when it returns false.
 */
#include <PrivateBitmapImage.h>

#include <cstring>

namespace BPrivate {

bool
bitmap_image(const BBitmap& bitmap, ViewImage* image)
{
	if (!bitmap.IsValid())
		return false;
	BBitmap drawn(bitmap.Bounds(), B_RGBA32);
	if (!drawn.IsValid() || drawn.ImportBits(&bitmap) != B_OK)
		return false;
	const int32 width = static_cast<int32>(drawn.Bounds().Width()) + 1;
	const int32 height = static_cast<int32>(drawn.Bounds().Height()) + 1;
	const size_t rowBytes = static_cast<size_t>(width) * 4;
	image->width = width;
	image->height = height;
	image->rgba.resize(rowBytes * static_cast<size_t>(height));
	const uint8* bits = static_cast<const uint8*>(drawn.Bits());
	for (int32 row = 0; row < height; row++) {
		// Copied row by row because BytesPerRow may exceed width * 4, while the image keeps no
		// padding.
		std::memcpy(image->rgba.data() + static_cast<size_t>(row) * rowBytes,
			bits + static_cast<size_t>(row) * drawn.BytesPerRow(), rowBytes);
	}
	return true;
}

}  // namespace BPrivate
