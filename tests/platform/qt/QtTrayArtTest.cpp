// Which art the tray icon shows in a slot of each size: the view's own
// drawing at 16 pixels, the application's 32 x 32 icon in a 32 pixel slot
// or on a screen scaled twice, never the drawing blown up into 2 x 2 blocks;
// for an XEmbed tray (the icon Qt paints into the slot) and for a
// StatusNotifierItem host (the pixmaps it is offered) alike. Offscreen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <InterfaceDefs.h>
#include <QtStatusNotifierItem.h>
#include <QtTrayArt.h>
#include <QtTrayItem.h>
#include <QtViewImage.h>

#include "IconArt.h"
#include "SharedQtDisplay.h"

using BPrivate::QtStatusNotifierItem;
using BPrivate::QtTrayArt;
using BPrivate::StatusNotifierPixmap;
using BPrivate::TrayItemSnapshot;
using BPrivate::ViewImage;

namespace {

// The program's icon of that name (app/resources/) as the platform draws
// it: the colour map's colours, alpha 0 where it is transparent.
std::shared_ptr<ViewImage>
icon_image(const char* file, int32 side)
{
	std::vector<uint8_t> art = read_icon_art(
		std::string(ZEPHLY_SOURCE_DIR) + "/app/resources/" + file);
	auto image = std::make_shared<ViewImage>();
	image->width = side;
	image->height = side;
	for (uint8_t index : art) {
		const rgb_color& colour = system_colors()->color_list[index];
		const bool shown = index != B_TRANSPARENT_MAGIC_CMAP8;
		image->rgba.insert(image->rgba.end(),
			{colour.blue, colour.green, colour.red, static_cast<uint8>(shown ? 255 : 0)});
	}
	return image;
}

// The same picture: the same size, each pixel the same where it shows.
::testing::AssertionResult
same_picture(const QImage& shown, const QImage& expected)
{
	if (shown.size() != expected.size()) {
		return ::testing::AssertionFailure() << shown.width() << " x " << shown.height() << ", not "
											 << expected.width() << " x " << expected.height();
	}
	QImage one = shown.convertToFormat(QImage::Format_ARGB32);
	QImage other = expected.convertToFormat(QImage::Format_ARGB32);
	for (int y = 0; y < one.height(); y++) {
		for (int x = 0; x < one.width(); x++) {
			QRgb a = one.pixel(x, y), b = other.pixel(x, y);
			if (qAlpha(a) != qAlpha(b) || (qAlpha(a) != 0 && (a & 0xffffff) != (b & 0xffffff))) {
				return ::testing::AssertionFailure()
					<< "pixel " << x << ", " << y << " is " << std::hex << a << ", not " << b;
			}
		}
	}
	return ::testing::AssertionSuccess();
}

// True when every aligned 2 x 2 block holds one colour: a drawing of half
// the size, each pixel doubled.
bool
doubled(const QImage& image)
{
	QImage plain = image.convertToFormat(QImage::Format_ARGB32);
	for (int y = 0; y + 1 < plain.height(); y += 2) {
		for (int x = 0; x + 1 < plain.width(); x += 2) {
			QRgb corner = plain.pixel(x, y);
			if (plain.pixel(x + 1, y) != corner || plain.pixel(x, y + 1) != corner
				|| plain.pixel(x + 1, y + 1) != corner)
				return false;
		}
	}
	return true;
}

// What an XEmbed tray shows: Qt paints the item's icon into the slot, side
// pixels square on a screen of that scale.
QImage
painted_in_slot(const QIcon& icon, int side, qreal scale)
{
	QImage slot(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
	slot.setDevicePixelRatio(scale);
	slot.fill(Qt::transparent);
	QPainter painter(&slot);
	icon.paint(&painter, QRect(0, 0, side, side));
	painter.end();
	slot.setDevicePixelRatio(1);
	return slot;
}

// What a StatusNotifierItem host draws in a slot of side device pixels:
// the pixmap of that size it was offered (ARGB, network byte order).
QImage
offered_pixmap(const QtTrayArt& art, int side)
{
	for (const StatusNotifierPixmap& pixmap : QtStatusNotifierItem::PixmapsOf(art)) {
		if (pixmap.width != side || pixmap.height != side)
			continue;
		QImage image(side, side, QImage::Format_ARGB32);
		const auto* bytes = reinterpret_cast<const uint8*>(pixmap.pixels.constData());
		for (int pixel = 0; pixel < side * side; pixel++, bytes += 4)
			image.setPixel(pixel % side, pixel / side,
				qRgba(bytes[1], bytes[2], bytes[3], bytes[0]));
		return image;
	}
	return QImage();
}

}  // namespace

TEST(QtTrayArt, AtSixteenPixelsTheViewsDrawingAtThirtyTwoTheLargeIcon)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	const std::shared_ptr<ViewImage> mini = icon_image("mini_icon.txt", 16);
	const std::shared_ptr<ViewImage> large = icon_image("large_icon.txt", 32);
	const QImage drawing = BPrivate::QtViewImage::ImageOf(*mini);
	const QImage largeArt = BPrivate::QtViewImage::ImageOf(*large);
	ASSERT_FALSE(doubled(largeArt)) << "the large icon cannot tell itself from a doubled one";
	// (Scaling paints, and Qt paints on its own thread only.)
	QImage drawingDoubled;
	ASSERT_TRUE(display.CallOnQtThread([&] { drawingDoubled = drawing.scaled(32, 32); }));

	enum class Shown { kDrawing, kLargeIcon, kDrawingDoubled };
	struct Case {
		const char* what;
		bool withLargeIcon;
		int slot;      // the slot's side in the tray's own pixels
		qreal scale;   // the screen's device pixel ratio
		Shown xembed;  // what Qt paints there
		Shown sni;     // the pixmap of the slot's device pixels
	} cases[] = {
		{"a 16 pixel slot", true, 16, 1, Shown::kDrawing, Shown::kDrawing},
		{"a 32 pixel slot", true, 32, 1, Shown::kLargeIcon, Shown::kLargeIcon},
		{"a 16 pixel slot on a screen scaled twice", true, 16, 2, Shown::kLargeIcon,
			Shown::kLargeIcon},
		// A view that draws more than the plain icon comes without it.
		{"a 16 pixel slot, no large icon", false, 16, 1, Shown::kDrawing, Shown::kDrawing},
		{"a 32 pixel slot, no large icon", false, 32, 1, Shown::kDrawing, Shown::kDrawingDoubled},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.what);
		TrayItemSnapshot item;
		item.id = 78;
		item.name = "Zephly";
		item.width = 15;
		item.height = 15;
		item.image = mini;
		if (entry.withLargeIcon)
			item.largeImage = large;
		display.UpdateTrayItem(item);

		const int side = entry.slot * entry.scale;
		QImage xembed;
		QImage sni;
		ASSERT_TRUE(display.CallOnQtThread([&] {
			if (const BPrivate::QtTrayItem* tray = display.TrayItem(78))
				xembed = painted_in_slot(tray->Icon(), entry.slot, entry.scale);
			sni = offered_pixmap(QtTrayArt(item), side);
		}));
		ASSERT_FALSE(xembed.isNull()) << "no tray item";
		ASSERT_FALSE(sni.isNull()) << "no pixmap of " << side << " pixels";

		struct {
			const char* tray;
			const QImage& shown;
			Shown expected;
		} trays[] = {{"XEmbed", xembed, entry.xembed}, {"StatusNotifierItem", sni, entry.sni}};
		for (const auto& tray : trays) {
			SCOPED_TRACE(tray.tray);
			switch (tray.expected) {
				case Shown::kDrawing: {
					// Unscaled, in the middle of the slot.
					const int margin = (side - drawing.width()) / 2;
					EXPECT_TRUE(same_picture(
						tray.shown.copy(margin, margin, drawing.width(), drawing.height()),
						drawing));
					break;
				}
				case Shown::kLargeIcon:
					EXPECT_TRUE(same_picture(tray.shown, largeArt));
					EXPECT_FALSE(doubled(tray.shown));
					break;
				case Shown::kDrawingDoubled:
					EXPECT_TRUE(same_picture(tray.shown, drawingDoubled));
					break;
			}
		}
	}
	display.RemoveTrayItem(78);
}

// Between and beyond the sizes of the two icons, a slot still shows the
// large icon scaled, filling the slot, never the drawing's pixels repeated.
TEST(QtTrayArt, OtherLargeSlotsShowTheLargeIconScaled)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	TrayItemSnapshot item;
	item.image = icon_image("mini_icon.txt", 16);
	item.largeImage = icon_image("large_icon.txt", 32);
	const QImage drawing = BPrivate::QtViewImage::ImageOf(*item.image);
	for (int side : {22, 24, 48, 64}) {
		SCOPED_TRACE(side);
		QImage xembed;
		QImage sni;
		QImage drawingBlownUp;
		ASSERT_TRUE(display.CallOnQtThread([&] {
			QtTrayArt art(item);
			xembed = painted_in_slot(art.Icon(), side, 1);
			sni = offered_pixmap(art, side);
			drawingBlownUp = drawing.scaled(side, side);
		}));
		for (const QImage& shown : {xembed, sni}) {
			ASSERT_EQ(shown.size(), QSize(side, side));
			EXPECT_FALSE(same_picture(shown, drawingBlownUp));
			// The disc reaches the slot's edges: its middle row is blue at
			// both ends.
			QImage plain = shown.convertToFormat(QImage::Format_ARGB32);
			for (int x : {1, side - 2}) {
				QRgb pixel = plain.pixel(x, side / 2);
				EXPECT_EQ(qAlpha(pixel), 255) << "at " << x;
				EXPECT_GT(qBlue(pixel), qRed(pixel) + 64) << "at " << x;
			}
		}
	}
}
