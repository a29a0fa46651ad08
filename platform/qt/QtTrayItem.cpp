#include <QtTrayItem.h>

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include <InterfaceDefs.h>
#include <QtApplicationIdentity.h>
#include <QtPlainText.h>
#include <QtStatusNotifierItem.h>

namespace BPrivate {

const char* const QtTrayItem::kTitle = "Zephly Updater";

QtTrayItem::QtTrayItem(uint32 id, ClickHandler clicked) : fId(id), fClicked(std::move(clicked))
{
}

QtTrayItem::~QtTrayItem()
{
	if (fIcon)
		fIcon->hide();
}

void
QtTrayItem::MakeSystemTrayIcon()
{
	fIcon = std::make_unique<QSystemTrayIcon>();
	if (!fArt.IsNull())
		fIcon->setIcon(fArt.Icon());
	fIcon->setToolTip(QtPlainText::ToolTip(fItem.toolTip));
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
				default:
					return;
			}
			QPoint screenPoint = ClickPoint();
			QRect place = Place();
			BRect shownAt;
			if (!place.isEmpty())
				shownAt = BRect(place.left(), place.top(), place.right(), place.bottom());
			Clicked(buttons, BPoint(screenPoint.x(), screenPoint.y()), shownAt);
		});
}

void
QtTrayItem::Clicked(uint32 buttons, BPoint screenWhere, BRect place)
{
	if (fClicked)
		fClicked(buttons, fItem.PointInView(screenWhere, place), screenWhere);
}

void
QtTrayItem::Apply(const TrayItemSnapshot& item)
{
	if (item.image) {
		fArt = QtTrayArt(item);
		if (fIcon)
			fIcon->setIcon(fArt.Icon());
		if (fStatusNotifier)
			fStatusNotifier->SetArt(fArt);
	}
	if (fIcon) {
		QString toolTip = QtPlainText::ToolTip(item.toolTip);
		if (fIcon->toolTip() != toolTip)
			fIcon->setToolTip(toolTip);
	}
	if (fStatusNotifier)
		fStatusNotifier->SetToolTipText(QString::fromStdString(item.toolTip));
	fItem = item;
}

void
QtTrayItem::Show(QtTrayWatcher::Kind kind)
{
	if (kind == QtTrayWatcher::Kind::kStatusNotifier) {
		if (fIcon) {
			fIcon->hide();
			fIcon.reset();
		}
		if (!fStatusNotifier) {
			fStatusNotifier = std::make_unique<QtStatusNotifierItem>(fId,
				QtApplicationIdentity::DisplayName().isEmpty()
					? QString::fromUtf8(kTitle)
					: QtApplicationIdentity::DisplayName(),
				[this](uint32 buttons, QPoint screenPoint) {
					// The host gives the point, never the icon's place.
					Clicked(buttons, BPoint(screenPoint.x(), screenPoint.y()), BRect());
				});
			fStatusNotifier->SetArt(fArt);
			fStatusNotifier->SetToolTipText(QString::fromStdString(fItem.toolTip));
		}
		return;
	}
	fStatusNotifier.reset();
	// XEmbed trays exist only on X; elsewhere the item waits for a
	// StatusNotifierItem host.
	if (QGuiApplication::platformName() != QLatin1String("xcb"))
		return;
	if (!fIcon)
		MakeSystemTrayIcon();
	fIcon->show();
}

QRect
QtTrayItem::Place() const
{
	return fIcon ? fIcon->geometry() : QRect();
}

QIcon
QtTrayItem::Icon() const
{
	return fIcon ? fIcon->icon() : fArt.Icon();
}

QString
QtTrayItem::ToolTip() const
{
	return fIcon ? fIcon->toolTip() : QString();
}

QPoint
QtTrayItem::ClickPoint() const
{
	QPoint pointer = QCursor::pos();
	QRect place = Place();
	// A click puts the pointer on the icon; a keyboard activation may not.
	return place.isEmpty() || place.contains(pointer) ? pointer : place.center();
}

}  // namespace BPrivate
