// Platform-internal, Qt display module: which kind of tray the desktop offers
// now. A StatusNotifierItem host (a watcher on the session bus) is preferred
// to an XEmbed tray; both may come and go at any time (a panel that starts
// after the program, or restarts). Qt thread only.
#ifndef QT_TRAY_WATCHER_H
#define QT_TRAY_WATCHER_H

#include <functional>
#include <memory>

class QDBusConnection;
class QDBusServiceWatcher;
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
	void WatchBus(QDBusConnection bus);
	void Update();

	ChangeHandler fChanged;
	std::unique_ptr<QDBusServiceWatcher> fBusWatcher;
	// An XEmbed tray announces itself only to X clients that watch the
	// root window for it; Qt reports it only when asked, so it is asked.
	std::unique_ptr<QTimer> fXEmbedPoll;
	bool fStatusNotifierWatcher = false;
	Kind fKind = Kind::kNone;
};

}  // namespace BPrivate

#endif
