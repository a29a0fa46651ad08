/*
 * Keeps an image in one zeroed heap block and converts pixel formats while importing. The
 * constructor either fixes the size, row stride and block together or leaves all sizes zero with
 * an error in fStatus, and the import methods check that status first. SetBits with a foreign
 * colour space and the bitmap form of ImportBits both end in the raw ImportBits, which walks the
 * rows and calls convert_pixel for each pixel. Copies are clipped both to this bitmap and to the
 * stated source length.
 */
#include "Bitmap.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ColorMap.h"

namespace {

// Keeps every size computation far from overflowing int32.
constexpr int32 kMaxDimension = 16384;
// Stricter than the dimension limit: 16384 by 16384 pixels of four bytes would take 1 GiB and is
// refused. It also lets BitsLength fit an int32.
constexpr int64 kMaxBytes = 256 * 1024 * 1024;

int32
bytes_per_pixel(color_space space)
{
	switch (space) {
		case B_CMAP8:
		case B_GRAY8:
			return 1;
		case B_RGB32:
		case B_RGBA32:
			return 4;
		default:
			// Zero marks a space this class cannot hold or import; callers test for it.
			return 0;
	}
}

bool
is_four_byte(color_space space)
{
	return space == B_RGB32 || space == B_RGBA32;
}

// Converts one pixel; false when there is no conversion between the spaces.
bool
convert_pixel(const uint8* source, color_space sourceSpace, uint8* target, color_space targetSpace)
{
	// The only conversion B_GRAY8 has.
	if (sourceSpace == targetSpace) {
		std::memcpy(target, source, static_cast<size_t>(bytes_per_pixel(sourceSpace)));
		return true;
	}
	if (sourceSpace == B_CMAP8 && is_four_byte(targetSpace)) {
		const rgb_color& color = system_colors()->color_list[source[0]];
		target[0] = color.blue;
		target[1] = color.green;
		target[2] = color.red;
		target[3] = targetSpace == B_RGB32 ? 255 : color.alpha;
		return true;
	}
	if (is_four_byte(sourceSpace) && targetSpace == B_CMAP8) {
		// The fourth byte of B_RGB32 carries no alpha, so the pixel counts as opaque. For
		// B_RGBA32, an alpha below 128 makes IndexForColor choose the transparent index.
		const uint8 alpha = sourceSpace == B_RGB32 ? 255 : source[3];
		target[0] = BPrivate::ColorMap::IndexForColor(
			make_color(source[2], source[1], source[0], alpha));
		return true;
	}
	if (is_four_byte(sourceSpace) && is_four_byte(targetSpace)) {
		// Both spaces store blue, green, red in the same order, so only the fourth byte needs a
		// decision.
		std::memcpy(target, source, 3);
		target[3] = sourceSpace == B_RGB32 ? 255 : source[3];
		return true;
	}
	return false;
}

}  // namespace

BBitmap::BBitmap(BRect bounds, color_space colorSpace, bool, bool) :
	fBounds(bounds),
	fColorSpace(colorSpace),
	fWidth(0),
	fHeight(0),
	fBytesPerRow(0),
	fStatus(B_BAD_VALUE)
{
	const int32 pixelSize = bytes_per_pixel(colorSpace);
	// Bounds include both edges: a rectangle from 0 to 9 has Width() 9 and covers 10 pixels.
	const float width = bounds.Width() + 1;
	const float height = bounds.Height() + 1;
	// The negated comparisons also reject NaN.
	if (pixelSize == 0 || !(width >= 1) || !(height >= 1) || !(width <= kMaxDimension)
		|| !(height <= kMaxDimension))
		return;

	fWidth = static_cast<int32>(std::floor(width));
	fHeight = static_cast<int32>(std::floor(height));
	// Rounds the row up to four bytes: 5 pixels of B_CMAP8 take 8 bytes. Four-byte formats need no
	// padding.
	fBytesPerRow = (fWidth * pixelSize + 3) & ~3;
	const int64 length = static_cast<int64>(fBytesPerRow) * fHeight;
	if (length > kMaxBytes) {
		// fStatus still holds the B_BAD_VALUE it was initialised with; the sizes go back to zero
		// so that BitsLength reports no bits.
		fWidth = fHeight = fBytesPerRow = 0;
		return;
	}
	// The trailing parentheses zero the block, and nothrow turns a failed allocation into
	// B_NO_MEMORY instead of an exception.
	fBits.reset(new (std::nothrow) uint8[static_cast<size_t>(length)]());
	fStatus = fBits ? B_OK : B_NO_MEMORY;
	if (!fBits)
		fWidth = fHeight = fBytesPerRow = 0;
}

BBitmap::~BBitmap() = default;

status_t
BBitmap::InitCheck() const
{
	return fStatus;
}

bool
BBitmap::IsValid() const
{
	return fStatus == B_OK;
}

void*
BBitmap::Bits() const
{
	return fBits.get();
}

int32
BBitmap::BitsLength() const
{
	return fBytesPerRow * fHeight;
}

int32
BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}

BRect
BBitmap::Bounds() const
{
	return fBounds;
}

color_space
BBitmap::ColorSpace() const
{
	return fColorSpace;
}

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space colorSpace)
{
	if (!IsValid() || data == nullptr || length <= 0 || offset < 0)
		return;
	if (colorSpace == fColorSpace) {
		if (offset >= BitsLength())
			return;
		// With 40 bytes of bits, offset 32 and length 20, only 8 bytes are copied. The check above
		// keeps the difference positive.
		const int32 count = std::min(length, BitsLength() - offset);
		std::memcpy(fBits.get() + offset, data, static_cast<size_t>(count));
		return;
	}
	const int32 sourcePixel = bytes_per_pixel(colorSpace);
	// Source rows are taken as tightly packed, without the four-byte padding of this bitmap's own
	// rows.
	if (offset == 0 && sourcePixel != 0)
		ImportBits(data, length, fWidth * sourcePixel, 0, colorSpace);
}

status_t
BBitmap::ImportBits(const void* data, int32 length, int32 bytesPerRow, int32 offset,
	color_space colorSpace)
{
	if (!IsValid())
		return B_NO_INIT;
	const int32 sourcePixel = bytes_per_pixel(colorSpace);
	if (data == nullptr || length < 0 || offset != 0 || sourcePixel == 0)
		return B_BAD_VALUE;
	if (bytesPerRow < 0)
		bytesPerRow = fWidth * sourcePixel;
	if (bytesPerRow < sourcePixel)
		return B_BAD_VALUE;

	const uint8 probe[4] = {};
	uint8 scratch[4];
	// A trial pixel finds unsupported pairs, such as B_GRAY8 to B_RGBA32, before any bits change,
	// so the loop can ignore the return value.
	if (!convert_pixel(probe, colorSpace, scratch, fColorSpace))
		return B_BAD_VALUE;

	const uint8* source = static_cast<const uint8*>(data);
	const int32 targetPixel = bytes_per_pixel(fColorSpace);
	// Narrower source rows leave the columns to the right untouched: with fWidth 10, 24 bytes of
	// B_RGBA32 fill 6. Surplus source pixels are skipped.
	const int32 pixelsPerSourceRow = std::min(fWidth, bytesPerRow / sourcePixel);
	for (int32 row = 0; row < fHeight; row++) {
		// Needs 64 bits because bytesPerRow comes from the caller: row 16000 at 200000 bytes a row
		// is already past int32.
		const int64 rowStart = static_cast<int64>(row) * bytesPerRow;
		for (int32 column = 0; column < pixelsPerSourceRow; column++) {
			const int64 at = rowStart + static_cast<int64>(column) * sourcePixel;
			// Data that ends early still counts as success; a partial pixel is not read, and the
			// remaining pixels keep their old values.
			if (at + sourcePixel > length)
				return B_OK;
			convert_pixel(source + at, colorSpace,
				fBits.get() + row * fBytesPerRow + column * targetPixel, fColorSpace);
		}
	}
	return B_OK;
}

status_t
BBitmap::ImportBits(const BBitmap* bitmap)
{
	if (!IsValid())
		return B_NO_INIT;
	// Compares pixel sizes rather than bounds, so bitmaps with different origins can be imported.
	if (bitmap == nullptr || !bitmap->IsValid() || bitmap->fWidth != fWidth
		|| bitmap->fHeight != fHeight)
		return B_BAD_VALUE;
	return ImportBits(bitmap->Bits(), bitmap->BitsLength(), bitmap->BytesPerRow(), 0,
		bitmap->ColorSpace());
}
