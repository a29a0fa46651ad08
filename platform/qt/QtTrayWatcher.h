// Platform-internal, Qt display module: which kind of tray the desktop offers
// now. A StatusNotifierItem host (a watcher on the session bus that has a
// host) is preferred to an XEmbed tray; both may come and go at any time (a
// panel that starts after the program, or restarts). Both are followed by
// what the bus and the X server tell, never by asking again and again: an
// idle program stays asleep. Qt thread only.
#ifndef QT_TRAY_WATCHER_H
#define QT_TRAY_WATCHER_H

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace BPrivate {

class QtXEmbedTrayMonitor;

class QtTrayWatcher : public QObject {
	Q_OBJECT

public:
	enum class Kind { kNone, kXEmbed, kStatusNotifier };
	using ChangeHandler = std::function<void(Kind now)>;

	// changed hears each change of Current(), on the Qt thread, and the
	// end of every wait for the watcher's answer (see Settled) even when
	// Current() stays.
	explicit QtTrayWatcher(ChangeHandler changed);
	~QtTrayWatcher() override;

	Kind Current() const { return fKind; }
	// False while the watcher's answer on a host is awaited: an item shown
	// then would make a QSystemTrayIcon, whose first one has Qt decide for
	// good, by asking the watcher itself, that its tray icons go over D-Bus.
	bool Settled() const { return fHost != Host::kAsking; }

private Q_SLOTS:
	// The watcher's own signals: a host came; a host went (others may
	// still be there, so the watcher is asked).
	void HostRegistered();
	void HostUnregistered();

private:
	// What the session bus offers: no watcher; a watcher, and its answer
	// on whether a host shows its items still awaited; a watcher without
	// a host (until it signals one); a watcher with a host.
	enum class Host { kNoWatcher, kAsking, kNone, kRegistered };

	void WatchBus(const QDBusConnection& bus);
	bool WatcherRegistered() const;
	// Follows the watcher's comings and goings and its hosts' signals.
	void HearWatcher();
	void WatcherCame();
	void AskForHost();
	void Update();

	ChangeHandler fChanged;
	QDBusConnection fBus;
	std::unique_ptr<QDBusServiceWatcher> fBusWatcher;
	// Owns the pending questions to the watcher, so that none reports to a
	// watcher object that is gone.
	std::unique_ptr<QObject> fQuestions;
	std::unique_ptr<QtXEmbedTrayMonitor> fXEmbedTrays;
	Host fHost = Host::kNoWatcher;
	Kind fKind = Kind::kNone;
	// Set when a wait for the watcher's answer begins; the answer is then
	// told even if Current() stays, so that items held meanwhile show.
	bool fTellAnswer = false;
};

}  // namespace BPrivate

#endif
