#include <QtNotifier.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QtPlainText.h>

namespace BPrivate {

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";

// notification_type (interface kit): information, important, error.
const int32 kErrorNotification = 2;
// The service chooses how long a notification stays.
const int32 kServiceDefaultTimeout = -1;

void
SendNotify(QDBusConnection& bus, const NotificationSnapshot& notification, bool bodyIsMarkup)
{
	QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
	QVariantMap hints;
	hints.insert("urgency", QVariant::fromValue<uchar>(QtNotifier::UrgencyOf(notification.type)));
	QString body = QString::fromStdString(notification.content);
	// The summary is plain text to every service; the body is markup to one
	// that says so.
	call << QString::fromStdString(notification.group) << uint(0) << QString()
		 << QString::fromStdString(notification.title)
		 << (bodyIsMarkup ? QtPlainText::Markup(body) : body) << QStringList() << hints
		 << kServiceDefaultTimeout;
	// The answer (the notification's id) is not needed; send() only queues.
	bus.send(call);
}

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
	// Whether the body is read as markup is the service's to say, and
	// services come and go: it is asked before each notification, without
	// waiting. The service answers in order, so the notifications keep theirs.
	QDBusPendingCall asked = bus.asyncCall(
		QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities"));
	auto* watcher = new QDBusPendingCallWatcher(asked, QCoreApplication::instance());
	QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
		[notification](QDBusPendingCallWatcher* answered) {
			QDBusPendingReply<QStringList> capabilities = *answered;
			// A service that cannot say is taken to read markup: the
			// escaped body then shows its entities at worst, never markup.
			bool bodyIsMarkup = capabilities.isError()
				|| capabilities.value().contains(QStringLiteral("body-markup"));
			QDBusConnection bus = QDBusConnection::sessionBus();
			if (bus.isConnected())
				SendNotify(bus, notification, bodyIsMarkup);
			answered->deleteLater();
		});
	return true;
}

}  // namespace BPrivate
