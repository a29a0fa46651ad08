#include <QtNotifier.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace BPrivate {

namespace {

// notification_type (interface kit): information, important, error.
const int32 kErrorNotification = 2;
// The service chooses how long a notification stays.
const int32 kServiceDefaultTimeout = -1;

}  // namespace

unsigned char
QtNotifier::UrgencyOf(int32 type)
{
	return type == kErrorNotification ? 2 : 1;
}

bool
QtNotifier::Send(const NotificationSnapshot& notification)
{
	QDBusConnection bus = QDBusConnection::sessionBus();
	if (!bus.isConnected())
		return false;
	QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
		"/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify");
	QVariantMap hints;
	hints.insert("urgency", QVariant::fromValue<uchar>(UrgencyOf(notification.type)));
	call << QString::fromStdString(notification.group) << uint(0) << QString()
		 << QString::fromStdString(notification.title)
		 << QString::fromStdString(notification.content) << QStringList() << hints
		 << kServiceDefaultTimeout;
	// The answer (the notification's id) is not needed; send() only queues.
	return bus.send(call);
}

}  // namespace BPrivate
