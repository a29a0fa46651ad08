// The application's identity on the Qt display: once given, every window it
// makes (alerts too) carries the application's icons, and Qt knows the
// desktop entry and display names. Offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>

#include <ApplicationIdentity.h>
#include <QtApplicationIdentity.h>

#include "Eventually.h"
#include "SharedQtDisplay.h"

using BPrivate::ApplicationIdentity;
using BPrivate::QtApplicationIdentity;
using BPrivate::ViewImage;

namespace {

// A square icon of one colour (B_RGBA32 order), its top-left pixel
// transparent.
ViewImage
square(int32 side, uint8 blue, uint8 green, uint8 red)
{
	ViewImage image;
	image.width = side;
	image.height = side;
	for (int32 pixel = 0; pixel < side * side; pixel++)
		image.rgba.insert(image.rgba.end(), {blue, green, red, 255});
	image.rgba[3] = 0;
	return image;
}

// The icon's pixmap of exactly this size is the square.
void
expect_square(const QIcon& icon, int side, QRgb colour)
{
	SCOPED_TRACE(side);
	QList<QSize> sizes = icon.availableSizes();
	ASSERT_TRUE(sizes.contains(QSize(side, side)));
	QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
	ASSERT_EQ(image.size(), QSize(side, side));
	EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
	EXPECT_EQ(image.pixel(side - 1, side - 1), colour);
}

}  // namespace

TEST(QtIdentity, EveryWindowAndAlertCarriesTheApplicationsIconAndNames)
{
	BPrivate::QtDisplay& display = SharedQtDisplay::Display();
	ApplicationIdentity identity;
	identity.name = "zephly";
	identity.displayName = "Zephly Updater";
	identity.icons = {square(16, 0xc0, 0x40, 0x10), square(32, 0x10, 0x80, 0xe0)};
	display.SetIdentity(identity);

	BPrivate::WindowSnapshot window;
	window.id = 9101;
	window.title = "Identity window";
	window.frame = BRect(40, 40, 140, 120);
	window.shown = true;
	display.UpdateWindow(window);
	BPrivate::AlertSnapshot alert;
	alert.id = 9102;
	alert.text = "An alert without a title";
	alert.buttons = {"OK"};
	display.ShowAlert(alert);

	ASSERT_TRUE(display.CallOnQtThread([] {
		EXPECT_EQ(QGuiApplication::desktopFileName(), "zephly");
		EXPECT_EQ(QCoreApplication::applicationName(), "zephly");
		EXPECT_EQ(QtApplicationIdentity::DisplayName(), "Zephly Updater");
		// Qt would add its own display name to every title.
		EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty()
			|| QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
		int checked = 0;
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			bool ours = widget->property("zephlyWindowId").toUInt() == 9101;
			auto* box = qobject_cast<QMessageBox*>(widget);
			if (!ours && (box == nullptr || !box->isVisible()))
				continue;
			SCOPED_TRACE(widget->windowTitle().toStdString());
			if (box != nullptr) {
				EXPECT_EQ(box->windowTitle(), "Zephly Updater");
			}
			expect_square(widget->windowIcon(), 16, qRgba(0x10, 0x40, 0xc0, 255));
			expect_square(widget->windowIcon(), 32, qRgba(0xe0, 0x80, 0x10, 255));
			checked++;
		}
		EXPECT_EQ(checked, 2);
	}));
	display.CloseAlert(9102);
	display.RemoveWindow(9101);
}
