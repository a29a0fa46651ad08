#include <QtTrayWatcher.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QtStatusNotifierItem.h>

namespace BPrivate {

namespace {

// Well within the second in which a tray that comes must show the icon.
const int kXEmbedPollMilliseconds = 250;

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

QtTrayWatcher::QtTrayWatcher(ChangeHandler changed) : fChanged(std::move(changed))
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
QtTrayWatcher::WatchBus(QDBusConnection bus)
{
	if (!bus.isConnected())
		return;
	fBusWatcher = std::make_unique<QDBusServiceWatcher>(
		QtStatusNotifierItem::kWatcherService, bus,
		QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
	QObject::connect(fBusWatcher.get(), &QDBusServiceWatcher::serviceRegistered,
		[this](const QString&) {
			fStatusNotifierWatcher = true;
			Update();
		});
	QObject::connect(fBusWatcher.get(), &QDBusServiceWatcher::serviceUnregistered,
		[this](const QString&) {
			fStatusNotifierWatcher = false;
			Update();
		});
	fStatusNotifierWatcher
		= bus.interface()->isServiceRegistered(QtStatusNotifierItem::kWatcherService);
}

void
QtTrayWatcher::Update()
{
	Kind now = Kind::kNone;
	// Qt is not asked while a watcher runs: on its first question Qt
	// decides for good whether its own tray icons go over D-Bus, and the
	// XEmbed items must stay XEmbed.
	if (fStatusNotifierWatcher)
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
