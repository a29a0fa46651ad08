#include <QtTrayWatcher.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QtStatusNotifierItem.h>

namespace BPrivate {

namespace {

// Well within the second in which a tray that comes must show the icon.
const int kXEmbedPollMilliseconds = 250;
// How often a watcher without a host is asked again.
const int kHostPollMilliseconds = 500;

// Whether the session has a bus to look on: its address in the environment,
// or the socket where libdbus looks without one. Otherwise Qt would start
// a bus of its own (dbus-launch) only to find no tray on it.
bool
session_bus_known()
{
	if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
		return true;
	QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
	return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

}  // namespace

QtTrayWatcher::QtTrayWatcher(ChangeHandler changed) :
	fChanged(std::move(changed)),
	fBus(QString()),
	fQuestions(std::make_unique<QObject>())
{
	if (session_bus_known())
		WatchBus(QDBusConnection::sessionBus());
	// Only an X server has XEmbed trays.
	if (QGuiApplication::platformName() == QLatin1String("xcb")) {
		fXEmbedPoll = std::make_unique<QTimer>();
		QObject::connect(fXEmbedPoll.get(), &QTimer::timeout, [this] { Update(); });
		fXEmbedPoll->start(kXEmbedPollMilliseconds);
	}
	Update();
}

QtTrayWatcher::~QtTrayWatcher() = default;

void
QtTrayWatcher::WatchBus(const QDBusConnection& bus)
{
	if (!bus.isConnected())
		return;
	fBus = bus;
	fBusWatcher = std::make_unique<QDBusServiceWatcher>(QtStatusNotifierItem::kWatcherService, fBus,
		QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
	QObject::connect(fBusWatcher.get(), &QDBusServiceWatcher::serviceRegistered,
		[this](const QString&) { WatcherCame(); });
	QObject::connect(fBusWatcher.get(), &QDBusServiceWatcher::serviceUnregistered,
		[this](const QString&) {
			fHost = Host::kNoWatcher;
			Update();
		});
	if (fBus.interface()->isServiceRegistered(QtStatusNotifierItem::kWatcherService))
		WatcherCame();
}

void
QtTrayWatcher::WatcherCame()
{
	fHost = Host::kAsking;
	AskForHost();
}

void
QtTrayWatcher::AskForHost()
{
	QDBusMessage question = QDBusMessage::createMethodCall(QtStatusNotifierItem::kWatcherService,
		QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
		QStringLiteral("Get"));
	question << QStringLiteral("org.kde.StatusNotifierWatcher")
			 << QStringLiteral("IsStatusNotifierHostRegistered");
	// Not waited for: a watcher that does not answer must not hold the
	// display's thread.
	auto* answer = new QDBusPendingCallWatcher(fBus.asyncCall(question), fQuestions.get());
	QObject::connect(answer, &QDBusPendingCallWatcher::finished, fQuestions.get(),
		[this](QDBusPendingCallWatcher* finished) {
			finished->deleteLater();
			if (fHost == Host::kNoWatcher)
				return;
			QDBusPendingReply<QDBusVariant> reply = *finished;
			// A watcher that does not say is taken to have a host.
			bool host = reply.isError() || reply.value().variant().toBool();
			fHost = host ? Host::kRegistered : Host::kNone;
			Update();
			if (!host) {
				QTimer::singleShot(kHostPollMilliseconds, fQuestions.get(), [this] {
					if (fHost == Host::kNone)
						AskForHost();
				});
			}
		});
}

void
QtTrayWatcher::Update()
{
	// Qt is not asked while a host may be there: on its first question Qt
	// decides for good whether its own tray icons go over D-Bus, and the
	// XEmbed items must stay XEmbed.
	if (fHost == Host::kAsking)
		return;
	Kind now = Kind::kNone;
	if (fHost == Host::kRegistered)
		now = Kind::kStatusNotifier;
	else if (fXEmbedPoll && QSystemTrayIcon::isSystemTrayAvailable())
		now = Kind::kXEmbed;
	if (now == fKind)
		return;
	fKind = now;
	if (fChanged)
		fChanged(now);
}

}  // namespace BPrivate
