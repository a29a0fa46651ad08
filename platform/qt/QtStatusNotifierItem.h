// Platform-internal, Qt display module: one tray item as a
// StatusNotifierItem on the session bus (freedesktop's D-Bus tray, hosted by
// KDE Plasma, Xfce, LXQt and GNOME's AppIndicator extension). It keeps the
// point of the host's ContextMenu(x, y) and Activate(x, y) calls, which
// QSystemTrayIcon drops. Each item has a bus connection of its own, so that
// its object path is the one the protocol expects. Qt thread only.
#ifndef QT_STATUS_NOTIFIER_ITEM_H
#define QT_STATUS_NOTIFIER_ITEM_H

#include <functional>

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <QtTrayArt.h>
#include <SupportDefs.h>

namespace BPrivate {

// One image: width, height, ARGB32 pixels in network byte order.
struct StatusNotifierPixmap {
	int width = 0;
	int height = 0;
	QByteArray pixels;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

struct StatusNotifierToolTip {
	QString iconName;
	StatusNotifierPixmaps pixmaps;
	QString title;
	QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

}  // namespace BPrivate

Q_DECLARE_METATYPE(BPrivate::StatusNotifierPixmap)
Q_DECLARE_METATYPE(BPrivate::StatusNotifierToolTip)

namespace BPrivate {

class QtStatusNotifierItem : public QObject {
	Q_OBJECT
	Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
	Q_PROPERTY(QString Category READ Category)
	Q_PROPERTY(QString Id READ Id)
	Q_PROPERTY(QString Title READ Title)
	Q_PROPERTY(QString Status READ Status)
	Q_PROPERTY(int WindowId READ WindowId)
	Q_PROPERTY(QString IconName READ IconName)
	Q_PROPERTY(BPrivate::StatusNotifierPixmaps IconPixmap READ IconPixmap)
	Q_PROPERTY(QString OverlayIconName READ OverlayIconName)
	Q_PROPERTY(BPrivate::StatusNotifierPixmaps OverlayIconPixmap READ OverlayIconPixmap)
	Q_PROPERTY(QString AttentionIconName READ AttentionIconName)
	Q_PROPERTY(BPrivate::StatusNotifierPixmaps AttentionIconPixmap READ AttentionIconPixmap)
	Q_PROPERTY(QString AttentionMovieName READ AttentionMovieName)
	Q_PROPERTY(BPrivate::StatusNotifierToolTip ToolTip READ ToolTip)
	Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
	Q_PROPERTY(QString IconThemePath READ IconThemePath)

public:
	// Where the StatusNotifierWatcher is on the bus.
	static const QString kWatcherService;
	static const QString kWatcherPath;
	static const QString kWatcherInterface;

	// A click from the host: the model's mouse buttons and its screen point.
	using ClickHandler = std::function<void(uint32 buttons, QPoint screenPoint)>;

	// id tells this process's items apart in their bus names.
	QtStatusNotifierItem(uint32 id, QString title, ClickHandler clicked);
	~QtStatusNotifierItem() override;

	// The item's art (offered to the host at the sizes trays draw) and the
	// tooltip's text (empty: the title alone).
	void SetArt(const QtTrayArt& art);
	void SetToolTipText(const QString& text);
	// Tells the watcher of the item; again after the watcher restarted.
	void Register();

	QString BusName() const { return fBusName; }

	// The pixmaps of the art at the sizes trays draw, as the host receives
	// them.
	static StatusNotifierPixmaps PixmapsOf(const QtTrayArt& art);

	// The D-Bus properties.
	QString Category() const { return QStringLiteral("ApplicationStatus"); }
	QString Id() const { return QStringLiteral("zephly"); }
	QString Title() const { return fTitle; }
	QString Status() const { return QStringLiteral("Active"); }
	int WindowId() const { return 0; }
	QString IconName() const { return QString(); }
	StatusNotifierPixmaps IconPixmap() const { return fPixmaps; }
	QString OverlayIconName() const { return QString(); }
	StatusNotifierPixmaps OverlayIconPixmap() const { return {}; }
	QString AttentionIconName() const { return QString(); }
	StatusNotifierPixmaps AttentionIconPixmap() const { return {}; }
	QString AttentionMovieName() const { return QString(); }
	StatusNotifierToolTip ToolTip() const;
	// No Menu property: without one a host asks for the tray view's own
	// menu with ContextMenu.
	bool ItemIsMenu() const { return false; }
	QString IconThemePath() const { return QString(); }

public Q_SLOTS:
	// The D-Bus methods; x, y is the screen point the host gives.
	void ContextMenu(int x, int y);
	void Activate(int x, int y);
	void SecondaryActivate(int x, int y);
	void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
	void NewTitle();
	void NewIcon();
	void NewToolTip();
	void NewStatus(const QString& status);

private:
	QString fConnectionName;
	QDBusConnection fBus;
	QString fBusName;
	QString fTitle;
	QString fToolTipText;
	StatusNotifierPixmaps fPixmaps;
	ClickHandler fClicked;
};

}  // namespace BPrivate

#endif
