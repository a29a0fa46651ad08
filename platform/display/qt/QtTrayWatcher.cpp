#include <QtTrayWatcher.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QtStatusNotifierItem.h>

namespace BPrivate {

namespace {

// Well within the second in which a tray that comes must show the icon.
const int kXEmbedPollMilliseconds = 250;

}  // namespace

QtTrayWatcher::QtTrayWatcher(ChangeHandler changed) : fChanged(std::move(changed))
{
	QDBusConnection bus = QDBusConnection::sessionBus();
	if (bus.isConnected()) {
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
