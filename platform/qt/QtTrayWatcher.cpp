#include <QtTrayWatcher.h>

#include <utility>

#include <cstdio>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>

#include <QtStatusNotifierItem.h>
#include <QtXEmbedTrayMonitor.h>
#include <StderrLine.h>

namespace BPrivate {

namespace {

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
	// Only an X server has XEmbed trays (null elsewhere).
	fXEmbedTrays = QtXEmbedTrayMonitor::Make([this] { Update(); });
	Update();
}

QtTrayWatcher::~QtTrayWatcher() = default;

void
QtTrayWatcher::WatchBus(const QDBusConnection& bus)
{
	if (!bus.isConnected())
		return;
	fBus = bus;
	// Asked again once heard, in both cases: a watcher that comes or goes
	// in between is not missed.
	auto hearAndAsk = [this] {
		HearWatcher();
		if (fHost == Host::kNoWatcher && WatcherRegistered())
			WatcherCame();
	};
	if (WatcherRegistered()) {
		hearAndAsk();
		return;
	}
	// No watcher now: the items show at once, and its comings and goings
	// are heard from the loop's first turn on, after the items queued while
	// Qt started (hearing takes a few round trips through Qt's bus thread).
	QMetaObject::invokeMethod(this, hearAndAsk, Qt::QueuedConnection);
}

bool
QtTrayWatcher::WatcherRegistered() const
{
	return fBus.interface()->isServiceRegistered(QtStatusNotifierItem::kWatcherService);
}

void
QtTrayWatcher::HearWatcher()
{
	// Heard before the watcher is asked, so that a host that comes in
	// between is not missed.
	auto hear = [this](const char* signal, const char* slot) {
		return fBus.connect(QtStatusNotifierItem::kWatcherService,
			QtStatusNotifierItem::kWatcherPath, QtStatusNotifierItem::kWatcherInterface,
			QString::fromLatin1(signal), this, slot);
	};
	bool heard = hear("StatusNotifierHostRegistered", SLOT(HostRegistered()))
		&& hear("StatusNotifierHostUnregistered", SLOT(HostUnregistered()));
	// The bus refused the match: a host that comes after the watcher is
	// then seen only when the watcher comes again.
	if (!heard)
		write_stderr_line(LinePriority::kWarning,
			"zephly: the tray watcher's signals cannot be heard on the session bus");
	fBusWatcher = std::make_unique<QDBusServiceWatcher>(QtStatusNotifierItem::kWatcherService, fBus,
		QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
	QObject::connect(fBusWatcher.get(), &QDBusServiceWatcher::serviceRegistered,
		[this](const QString&) { WatcherCame(); });
	QObject::connect(fBusWatcher.get(), &QDBusServiceWatcher::serviceUnregistered,
		[this](const QString&) {
			fHost = Host::kNoWatcher;
			Update();
		});
}

void
QtTrayWatcher::WatcherCame()
{
	fHost = Host::kAsking;
	fTellAnswer = true;
	AskForHost();
}

void
QtTrayWatcher::HostRegistered()
{
	fHost = Host::kRegistered;
	Update();
}

void
QtTrayWatcher::HostUnregistered()
{
	if (fHost != Host::kNoWatcher)
		AskForHost();
}

void
QtTrayWatcher::AskForHost()
{
	QDBusMessage question = QDBusMessage::createMethodCall(QtStatusNotifierItem::kWatcherService,
		QtStatusNotifierItem::kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
		QStringLiteral("Get"));
	question << QtStatusNotifierItem::kWatcherInterface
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
		});
}

void
QtTrayWatcher::Update()
{
	// Nothing is told while a host may be there: the items would make
	// their QSystemTrayIcon, and on the first one Qt decides for good, by
	// asking the watcher itself, whether its own tray icons go over D-Bus;
	// the XEmbed items must stay XEmbed. (Qt's QSystemTrayIcon::
	// isSystemTrayAvailable() makes that decision too, so it is never
	// asked: the X server's own events say whether an XEmbed tray is there.)
	if (fHost == Host::kAsking)
		return;
	Kind now = Kind::kNone;
	if (fHost == Host::kRegistered)
		now = Kind::kStatusNotifier;
	else if (fXEmbedTrays && fXEmbedTrays->HasTray())
		now = Kind::kXEmbed;
	bool tell = std::exchange(fTellAnswer, false);
	if (now == fKind && !tell)
		return;
	fKind = now;
	if (fChanged)
		fChanged(now);
}

}  // namespace BPrivate
