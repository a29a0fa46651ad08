// Platform-internal, Qt display module: the application's identity given to
// Qt, which puts it on every window it makes from then on: the window class
// and desktop entry name and the icons (_NET_WM_ICON on
// X11; the desktop entry's icon on Wayland). Qt thread only.
#ifndef QT_APPLICATION_IDENTITY_H
#define QT_APPLICATION_IDENTITY_H

#include <QIcon>
#include <QString>

#include <ApplicationIdentity.h>

namespace BPrivate {

class QtApplicationIdentity {
public:
	static void Apply(const ApplicationIdentity& identity);
	// The identity's icons, every size it has.
	static QIcon IconOf(const ApplicationIdentity& identity);
	// The name a person knows the program by; empty until Apply gave one.
	static QString DisplayName();

private:
	static QString sDisplayName;
};

}  // namespace BPrivate

#endif
