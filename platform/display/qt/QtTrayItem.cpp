/*
 * Turns activations of a tray icon into clicks on the tray view. Apply stores the item that the
 * click handler later uses to map the screen point into the view, so it belongs before Show.
 */
#include <QtTrayItem.h>

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <InterfaceDefs.h>
#include <QtPictureControl.h>

namespace BPrivate {

QtTrayItem::QtTrayItem(ClickHandler clicked) :
	fIcon(std::make_unique<QSystemTrayIcon>()),
	fClicked(std::move(clicked))
{
	QObject::connect(fIcon.get(), &QSystemTrayIcon::activated,
		[this](QSystemTrayIcon::ActivationReason reason) {
			uint32 buttons = 0;
			switch (reason) {
				case QSystemTrayIcon::Context:
					buttons = B_SECONDARY_MOUSE_BUTTON;
					break;
				case QSystemTrayIcon::Trigger:
					buttons = B_PRIMARY_MOUSE_BUTTON;
					break;
				case QSystemTrayIcon::MiddleClick:
					buttons = B_TERTIARY_MOUSE_BUTTON;
					break;
				// Other activations, such as a double click, are not reported.
				default:
					return;
			}
			if (!fClicked)
				return;
			QPoint screenPoint = ClickPoint();
			QRect place = Place();
			// Keeps its default value where the tray reports no geometry.
			BRect shownAt;
			if (!place.isEmpty())
				shownAt = BRect(place.left(), place.top(), place.right(), place.bottom());
			BPoint screenWhere(screenPoint.x(), screenPoint.y());
			fClicked(buttons, fItem.PointInView(screenWhere, shownAt), screenWhere);
		});
}

QtTrayItem::~QtTrayItem()
{
	fIcon->hide();
}

bool
QtTrayItem::Available()
{
	return QSystemTrayIcon::isSystemTrayAvailable();
}

void
QtTrayItem::Apply(const TrayItemSnapshot& item)
{
	// An item without an image leaves the previous icon in place.
	if (item.image)
		fIcon->setIcon(QIcon(QPixmap::fromImage(QtPictureControl::ImageOf(*item.image))));
	QString toolTip = QString::fromStdString(item.toolTip);
	if (fIcon->toolTip() != toolTip)
		fIcon->setToolTip(toolTip);
	fItem = item;
}

void
QtTrayItem::Show()
{
	fIcon->show();
}

QRect
QtTrayItem::Place() const
{
	return fIcon->geometry();
}

QPoint
QtTrayItem::ClickPoint() const
{
	QRect place = fIcon->geometry();
	// With a known place the result is the icon's centre, not the exact pointer: a 24 by 24 icon
	// at (100, 0) gives (111, 11).
	return place.isEmpty() ? QCursor::pos() : place.center();
}

}  // namespace BPrivate
