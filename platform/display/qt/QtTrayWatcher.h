// Platform-internal, Qt display module: which kind of tray the desktop offers
// now. A StatusNotifierItem host (a watcher on the session bus that has a
// host) is preferred to an XEmbed tray; both may come and go at any time (a
// panel that starts after the program, or restarts). Qt thread only.
#ifndef QT_TRAY_WATCHER_H
#define QT_TRAY_WATCHER_H

#include <functional>
#include <memory>

#include <QDBusConnection>

class QDBusServiceWatcher;
class QObject;
class QTimer;

namespace BPrivate {

class QtTrayWatcher {
public:
	enum class Kind { kNone, kXEmbed, kStatusNotifier };
	using ChangeHandler = std::function<void(Kind now)>;

	// changed hears each change of Current(), on the Qt thread.
	explicit QtTrayWatcher(ChangeHandler changed);
	~QtTrayWatcher();

	Kind Current() const { return fKind; }

private:
	// What the session bus offers: no watcher; a watcher, and its answer
	// on whether a host shows its items still awaited; a watcher without
	// a host (asked again from time to time); a watcher with a host.
	enum class Host { kNoWatcher, kAsking, kNone, kRegistered };

	void WatchBus(const QDBusConnection& bus);
	void WatcherCame();
	void AskForHost();
	void Update();

	ChangeHandler fChanged;
	QDBusConnection fBus;
	std::unique_ptr<QDBusServiceWatcher> fBusWatcher;
	// Owns the pending questions to the watcher and their timers, so that
	// none reports to a watcher object that is gone.
	std::unique_ptr<QObject> fQuestions;
	// An XEmbed tray announces itself only to X clients that watch the
	// root window for it; Qt reports it only when asked, so it is asked.
	std::unique_ptr<QTimer> fXEmbedPoll;
	Host fHost = Host::kNoWatcher;
	Kind fKind = Kind::kNone;
};

}  // namespace BPrivate

#endif
