// A view's drawing as the Qt display hands it to Qt: colours in their own
// channels (the view image is stored blue, green, red, alpha) and the
// pixels the view left transparent still transparent, for pictures in
// windows and for the tray icon alike. Offscreen.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <QtTrayItem.h>
#include <QtViewImage.h>

#include "SharedQtDisplay.h"

using BPrivate::TrayItemSnapshot;
using BPrivate::ViewImage;

namespace {

struct Pixel {
	const char* what;
	uint8 bytes[4];  // as the view stores them: blue, green, red, alpha
	QRgb shown;      // what Qt must see (not premultiplied)
};

const Pixel kPixels[] = {
	{"blue", {0xc8, 0x30, 0x10, 0xff}, qRgba(0x10, 0x30, 0xc8, 0xff)},
	{"orange", {0x10, 0x80, 0xf0, 0xff}, qRgba(0xf0, 0x80, 0x10, 0xff)},
	{"half-transparent green", {0x00, 0xa0, 0x00, 0x80}, qRgba(0x00, 0xa0, 0x00, 0x80)},
	{"transparent", {0x77, 0x74, 0x77, 0x00}, qRgba(0x77, 0x74, 0x77, 0x00)},
};
const int kCount = sizeof(kPixels) / sizeof(kPixels[0]);

// One row of every pixel of the table, 16 rows high.
std::shared_ptr<ViewImage>
table_image()
{
	auto image = std::make_shared<ViewImage>();
	image->width = kCount;
	image->height = 16;
	for (int row = 0; row < image->height; row++) {
		for (const Pixel& pixel : kPixels)
			image->rgba.insert(image->rgba.end(), pixel.bytes, pixel.bytes + 4);
	}
	return image;
}

void
expect_table(const QImage& image)
{
	ASSERT_FALSE(image.isNull());
	QImage plain = image.convertToFormat(QImage::Format_ARGB32);
	for (int column = 0; column < kCount; column++) {
		SCOPED_TRACE(kPixels[column].what);
		QRgb shown = plain.pixel(column, 8);
		EXPECT_EQ(qAlpha(shown), qAlpha(kPixels[column].shown));
		if (qAlpha(kPixels[column].shown) == 0)
			continue;  // a transparent pixel has no colour to see
		// A pixmap keeps its colours premultiplied: a half-transparent
		// pixel may come back one step off.
		const int slack = qAlpha(kPixels[column].shown) == 255 ? 0 : 1;
		EXPECT_NEAR(qRed(shown), qRed(kPixels[column].shown), slack);
		EXPECT_NEAR(qGreen(shown), qGreen(kPixels[column].shown), slack);
		EXPECT_NEAR(qBlue(shown), qBlue(kPixels[column].shown), slack);
	}
}

}  // namespace

TEST(QtViewImage, KeepsEachColourInItsChannelAndTheAlphaAsDrawn)
{
	expect_table(BPrivate::QtViewImage::ImageOf(*table_image()));

	// A drawing that holds fewer bytes than its size says shows nothing.
	ViewImage cut = *table_image();
	cut.rgba.resize(cut.rgba.size() - 1);
	EXPECT_TRUE(BPrivate::QtViewImage::ImageOf(cut).isNull());
	ViewImage empty;
	EXPECT_TRUE(BPrivate::QtViewImage::ImageOf(empty).isNull());
}

TEST(QtViewImage, TheTrayIconIsTheViewsDrawingInItsColoursAndTransparency)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	TrayItemSnapshot item;
	item.id = 77;
	item.name = "Zephly";
	item.width = kCount - 1;
	item.height = 15;
	item.image = table_image();
	display.UpdateTrayItem(item);

	QImage icon;
	ASSERT_TRUE(display.CallOnQtThread([&] {
		if (const BPrivate::QtTrayItem* tray = display.TrayItem(77))
			icon = tray->Icon().pixmap(QSize(kCount, 16)).toImage();
	}));
	ASSERT_EQ(icon.size(), QSize(kCount, 16));
	expect_table(icon);
	display.RemoveTrayItem(77);
}
