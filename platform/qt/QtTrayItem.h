// Platform-internal, Qt display module: one tray item whose image is the
// tray view's own drawing (or the application's larger icon, in a larger
// slot: QtTrayArt), in whichever tray the desktop offers: a
// StatusNotifierItem host, else an XEmbed tray through QSystemTrayIcon (which
// also waits for an XEmbed tray that is not there yet, and comes back to one
// that restarts). Qt thread only.
#ifndef QT_TRAY_ITEM_H
#define QT_TRAY_ITEM_H

#include <functional>
#include <memory>

#include <QIcon>
#include <QPoint>
#include <QRect>

#include <Point.h>
#include <QtTrayArt.h>
#include <QtTrayWatcher.h>
#include <TrayItemSnapshot.h>

class QSystemTrayIcon;

namespace BPrivate {

class QtStatusNotifierItem;

class QtTrayItem {
public:
	// A click on the icon: the model's mouse buttons, where in the tray view
	// the click fell, and the click's screen point.
	using ClickHandler = std::function<void(uint32 buttons, BPoint where, BPoint screenPoint)>;

	QtTrayItem(uint32 id, ClickHandler clicked);
	~QtTrayItem();

	// Shows the item's drawing; its size places clicks in the view.
	void Apply(const TrayItemSnapshot& item);
	// Shows the item in a tray of that kind (kNone: the XEmbed icon, which
	// waits for a tray).
	void Show(QtTrayWatcher::Kind kind);

	// Where a click on the icon happened: the pointer when it is on the
	// icon, else the icon's centre on an XEmbed tray; the pointer where the
	// tray reports no geometry.
	QPoint ClickPoint() const;
	// The icon's place on the screen; empty until an XEmbed tray embeds it,
	// and on trays that do not say.
	QRect Place() const;
	// The item on the session bus, while it is a StatusNotifierItem.
	const QtStatusNotifierItem* StatusNotifier() const { return fStatusNotifier.get(); }

	// The name a StatusNotifierItem host shows when the application gave none.
	static const char* const kTitle;
	// The icon as handed to the tray.
	QIcon Icon() const;
	// The tool tip as the XEmbed icon carries it; empty without the icon.
	QString ToolTip() const;

private:
	void Clicked(uint32 buttons, BPoint screenWhere, BRect place);
	void MakeSystemTrayIcon();

	uint32 fId;
	std::unique_ptr<QSystemTrayIcon> fIcon;
	std::unique_ptr<QtStatusNotifierItem> fStatusNotifier;
	ClickHandler fClicked;
	TrayItemSnapshot fItem;
	QtTrayArt fArt;
};

}  // namespace BPrivate

#endif
