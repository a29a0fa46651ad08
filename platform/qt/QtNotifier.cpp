#include <QtNotifier.h>

#include <deque>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <QtPlainText.h>
#include <QtViewImage.h>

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
	QString body = QString::fromStdString(notification.content);
	// The summary is plain text to every service; the body is markup to one
	// that says so.
	call << QString::fromStdString(notification.group) << uint(0) << QtNotifier::IconName()
		 << QString::fromStdString(notification.title)
		 << (bodyIsMarkup ? QtPlainText::Markup(body) : body) << QStringList()
		 << QtNotifier::HintsOf(notification) << kServiceDefaultTimeout;
	// The answer (the notification's id) is not needed; send() only queues.
	bus.send(call);
}

// A notification and the question to its service.
struct AskedNotification {
	QDBusPendingCall capabilities;
	NotificationSnapshot notification;
};

// Qt thread only: the notifications whose service has yet to be heard,
// oldest first. Never deleted: a question may still be open as the
// process ends, after the connection.
std::deque<AskedNotification>&
asked_notifications()
{
	static auto* sAsked = new std::deque<AskedNotification>;
	return *sAsked;
}

// Sends the oldest notifications whose answers have come, up to the first
// still waiting for one. The handlers of the answers run in no promised
// order: a service may answer out of order, and Qt hands on an answer that
// came before its watcher was made a turn of the event loop later than one
// that came after.
void
send_answered()
{
	std::deque<AskedNotification>& asked = asked_notifications();
	while (!asked.empty() && asked.front().capabilities.isFinished()) {
		QDBusPendingReply<QStringList> capabilities = asked.front().capabilities;
		// A service that cannot say is taken to read markup: the escaped
		// body then shows its entities at worst, never markup.
		bool bodyIsMarkup = capabilities.isError()
			|| capabilities.value().contains(QStringLiteral("body-markup"));
		QDBusConnection bus = QDBusConnection::sessionBus();
		if (bus.isConnected())
			SendNotify(bus, asked.front().notification, bodyIsMarkup);
		asked.pop_front();
	}
}

}  // namespace

QDBusArgument&
operator<<(QDBusArgument& argument, const NotificationImage& image)
{
	argument.beginStructure();
	argument << image.width << image.height << image.rowStride << image.hasAlpha
			 << image.bitsPerSample << image.channels << image.data;
	argument.endStructure();
	return argument;
}

const QDBusArgument&
operator>>(const QDBusArgument& argument, NotificationImage& image)
{
	argument.beginStructure();
	argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha
		>> image.bitsPerSample >> image.channels >> image.data;
	argument.endStructure();
	return argument;
}

QVariantMap
QtNotifier::HintsOf(const NotificationSnapshot& notification)
{
	QVariantMap hints;
	hints.insert("urgency", QVariant::fromValue<uchar>(UrgencyOf(notification.type)));
	// The pixels themselves, so that the icon shows also where none is
	// installed under the application's name; a service prefers them.
	QImage icon = QtViewImage::ImageOf(notification.icon).convertToFormat(QImage::Format_RGBA8888);
	if (!icon.isNull()) {
		static const bool registered = [] {
			qDBusRegisterMetaType<NotificationImage>();
			return true;
		}();
		(void)registered;
		NotificationImage image;
		image.width = icon.width();
		image.height = icon.height();
		image.rowStride = static_cast<int>(icon.bytesPerLine());
		image.data = QByteArray(reinterpret_cast<const char*>(icon.constBits()),
			static_cast<qsizetype>(icon.sizeInBytes()));
		hints.insert("image-data", QVariant::fromValue(image));
	}
	return hints;
}

QString
QtNotifier::IconName()
{
	return QGuiApplication::desktopFileName();
}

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
	// waiting, and the notification waits in line for its answer.
	QDBusPendingCall asked = bus.asyncCall(
		QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities"));
	asked_notifications().push_back(AskedNotification{asked, notification});
	auto* watcher = new QDBusPendingCallWatcher(asked, QCoreApplication::instance());
	QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
		[](QDBusPendingCallWatcher* answered) {
			send_answered();
			answered->deleteLater();
		});
	return true;
}

}  // namespace BPrivate
