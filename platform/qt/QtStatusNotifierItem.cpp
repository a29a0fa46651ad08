#include <QtStatusNotifierItem.h>

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QPoint>

#include <InterfaceDefs.h>
#include <QtPlainText.h>

namespace BPrivate {

namespace {

const char* const kItemPath = "/StatusNotifierItem";

void
register_types()
{
	static bool registered = false;
	if (registered)
		return;
	qDBusRegisterMetaType<StatusNotifierPixmap>();
	qDBusRegisterMetaType<StatusNotifierPixmaps>();
	qDBusRegisterMetaType<StatusNotifierToolTip>();
	registered = true;
}

}  // namespace

const QString QtStatusNotifierItem::kWatcherService = QStringLiteral(
	"org.kde.StatusNotifierWatcher");
const QString QtStatusNotifierItem::kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString QtStatusNotifierItem::kWatcherInterface = QStringLiteral(
	"org.kde.StatusNotifierWatcher");

QDBusArgument&
operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap)
{
	argument.beginStructure();
	argument << pixmap.width << pixmap.height << pixmap.pixels;
	argument.endStructure();
	return argument;
}

const QDBusArgument&
operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap)
{
	argument.beginStructure();
	argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
	argument.endStructure();
	return argument;
}

QDBusArgument&
operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip)
{
	argument.beginStructure();
	argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
	argument.endStructure();
	return argument;
}

const QDBusArgument&
operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip)
{
	argument.beginStructure();
	argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
	argument.endStructure();
	return argument;
}

QtStatusNotifierItem::QtStatusNotifierItem(uint32 id, QString title, ClickHandler clicked) :
	fConnectionName(QStringLiteral("zephly-status-notifier-%1").arg(id)),
	fBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, fConnectionName)),
	fBusName(QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(id)),
	fTitle(std::move(title)),
	fClicked(std::move(clicked))
{
	register_types();
	if (!fBus.isConnected())
		return;
	fBus.registerObject(kItemPath, this,
		QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
			| QDBusConnection::ExportAllProperties);
	fBus.registerService(fBusName);
	Register();
}

QtStatusNotifierItem::~QtStatusNotifierItem()
{
	if (fBus.isConnected()) {
		fBus.unregisterService(fBusName);
		fBus.unregisterObject(kItemPath);
	}
	QDBusConnection::disconnectFromBus(fConnectionName);
}

void
QtStatusNotifierItem::Register()
{
	if (!fBus.isConnected())
		return;
	QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
		kWatcherInterface, QStringLiteral("RegisterStatusNotifierItem"));
	call << fBusName;
	// Not waited for: a watcher that does not answer must not hold the
	// display's thread.
	fBus.asyncCall(call);
}

StatusNotifierPixmaps
QtStatusNotifierItem::PixmapsOf(const QtTrayArt& art)
{
	StatusNotifierPixmaps pixmaps;
	if (art.IsNull())
		return pixmaps;
	for (int size : QtTrayArt::kSizes) {
		QImage scaled = art.ImageFor(size).convertToFormat(QImage::Format_ARGB32);
		StatusNotifierPixmap pixmap;
		pixmap.width = scaled.width();
		pixmap.height = scaled.height();
		pixmap.pixels.reserve(pixmap.width * pixmap.height * 4);
		for (int y = 0; y < scaled.height(); y++) {
			const QRgb* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
			for (int x = 0; x < scaled.width(); x++) {
				QRgb pixel = line[x];
				pixmap.pixels.append(static_cast<char>(qAlpha(pixel)));
				pixmap.pixels.append(static_cast<char>(qRed(pixel)));
				pixmap.pixels.append(static_cast<char>(qGreen(pixel)));
				pixmap.pixels.append(static_cast<char>(qBlue(pixel)));
			}
		}
		pixmaps.append(pixmap);
	}
	return pixmaps;
}

void
QtStatusNotifierItem::SetArt(const QtTrayArt& art)
{
	fPixmaps = PixmapsOf(art);
	Q_EMIT NewIcon();
}

void
QtStatusNotifierItem::SetToolTipText(const QString& text)
{
	if (text == fToolTipText)
		return;
	fToolTipText = text;
	Q_EMIT NewToolTip();
}

StatusNotifierToolTip
QtStatusNotifierItem::ToolTip() const
{
	StatusNotifierToolTip toolTip;
	toolTip.title = fTitle;
	// Hosts render the text as markup.
	toolTip.text = QtPlainText::Markup(fToolTipText);
	return toolTip;
}

void
QtStatusNotifierItem::ContextMenu(int x, int y)
{
	if (fClicked)
		fClicked(B_SECONDARY_MOUSE_BUTTON, QPoint(x, y));
}

void
QtStatusNotifierItem::Activate(int x, int y)
{
	if (fClicked)
		fClicked(B_PRIMARY_MOUSE_BUTTON, QPoint(x, y));
}

void
QtStatusNotifierItem::SecondaryActivate(int x, int y)
{
	if (fClicked)
		fClicked(B_TERTIARY_MOUSE_BUTTON, QPoint(x, y));
}

void
QtStatusNotifierItem::Scroll(int delta, const QString& orientation)
{
	// The tray view takes no wheel input.
	(void)delta;
	(void)orientation;
}

}  // namespace BPrivate
