#include <QtViewImage.h>

namespace BPrivate {

QImage
QtViewImage::ImageOf(const ViewImage& image)
{
	if (image.width <= 0 || image.height <= 0
		|| image.rgba.size() / 4 / static_cast<size_t>(image.width)
			< static_cast<size_t>(image.height)) {
		return QImage();
	}
	// Each pixel's bytes are taken by name into Qt's 0xAARRGGBB word, so
	// the result holds on a machine of either byte order; the alpha is
	// straight, as Format_ARGB32 (not premultiplied) expects.
	QImage converted(image.width, image.height, QImage::Format_ARGB32);
	for (int32 row = 0; row < image.height; row++) {
		const uint8* source = image.rgba.data() + static_cast<size_t>(row) * image.width * 4;
		QRgb* target = reinterpret_cast<QRgb*>(converted.scanLine(row));
		for (int32 column = 0; column < image.width; column++, source += 4)
			target[column] = qRgba(source[2], source[1], source[0], source[3]);
	}
	return converted;
}

}  // namespace BPrivate
