#include <QtTrayArt.h>

#include <algorithm>

#include <QPixmap>

#include <QtViewImage.h>

namespace BPrivate {

const int QtTrayArt::kSizes[6] = {16, 22, 24, 32, 48, 64};

QtTrayArt::QtTrayArt(const TrayItemSnapshot& item)
{
	if (item.image)
		fDrawing = QtViewImage::ImageOf(*item.image);
	if (item.largeImage && !fDrawing.isNull())
		fLarge = QtViewImage::ImageOf(*item.largeImage);
}

QImage
QtTrayArt::ImageFor(int side) const
{
	if (fDrawing.isNull() || side <= 0)
		return QImage();
	const QSize slot(side, side);
	const bool larger = side > std::max(fDrawing.width(), fDrawing.height());
	if (larger && !fLarge.isNull()) {
		// Drawn for a larger size: smooth scaling keeps its edges clean.
		return fLarge.size() == slot
			? fLarge
			: fLarge.scaled(slot, Qt::KeepAspectRatio, Qt::SmoothTransformation);
	}
	// Pixel art: each pixel is repeated, never blended into its neighbours
	// (a smooth scale turns the disc's edge and the Z grey).
	return fDrawing.size() == slot
		? fDrawing
		: fDrawing.scaled(slot, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QIcon
QtTrayArt::Icon() const
{
	if (fDrawing.isNull())
		return QIcon();
	// A slot larger than the only pixmap shows it unscaled in its middle.
	if (fLarge.isNull())
		return QIcon(QPixmap::fromImage(fDrawing));
	QIcon icon;
	for (int side : kSizes)
		icon.addPixmap(QPixmap::fromImage(ImageFor(side)));
	return icon;
}

}  // namespace BPrivate
