// Platform-internal, Qt display module: hands notifications to the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
#ifndef QT_NOTIFIER_H
#define QT_NOTIFIER_H

#include <QByteArray>
#include <QDBusArgument>
#include <QString>
#include <QVariantMap>

#include <NotificationSnapshot.h>

namespace BPrivate {

// The "image-data" hint: rows of red, green, blue and alpha bytes.
struct NotificationImage {
	int width = 0;
	int height = 0;
	int rowStride = 0;
	bool hasAlpha = true;
	int bitsPerSample = 8;
	int channels = 4;
	QByteArray data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image);

}  // namespace BPrivate

Q_DECLARE_METATYPE(BPrivate::NotificationImage)

namespace BPrivate {

class QtNotifier {
public:
	// Qt thread only. Asks the service whether it reads a body as markup,
	// then sends the notification (the body escaped for such a service),
	// waiting for neither answer, so a missing or slow service never holds
	// up the display; notifications go in the order of these calls. Without
	// a session bus nothing is sent. False when nothing could be sent.
	static bool Send(const NotificationSnapshot& notification);
	// The urgency hint (0 low, 1 normal, 2 critical) for a notification_type.
	static unsigned char UrgencyOf(int32 type);
	// The hints sent with the notification: its urgency, and its icon's
	// pixels as "image-data" when it has an icon.
	static QVariantMap HintsOf(const NotificationSnapshot& notification);
	// The icon the service looks up by name (app_icon): the application's
	// desktop entry name, which is the name of the icon it installs; empty
	// before the application said who it is.
	static QString IconName();
};

}  // namespace BPrivate

#endif
