// Platform-internal, Qt display module: one tray item as a QSystemTrayIcon
// whose image is the tray view's own drawing. Qt thread only.
#ifndef QT_TRAY_ITEM_H
#define QT_TRAY_ITEM_H

#include <functional>
#include <memory>

#include <QIcon>
#include <QPoint>
#include <QRect>

#include <Point.h>
#include <TrayItemSnapshot.h>

class QSystemTrayIcon;

namespace BPrivate {

class QtTrayItem {
public:
	// A click on the icon: the model's mouse buttons, where in the tray view
	// the click fell, and the click's screen point.
	using ClickHandler = std::function<void(uint32 buttons, BPoint where, BPoint screenPoint)>;

	explicit QtTrayItem(ClickHandler clicked);
	~QtTrayItem();

	// Whether the desktop has a tray at all; without one no item can show.
	static bool Available();

	// Shows the item's drawing; its size places clicks in the view.
	void Apply(const TrayItemSnapshot& item);
	void Show();

	// Where a click on the icon happened: the icon's own place on an XEmbed
	// tray; the pointer where the tray (StatusNotifierItem) reports no
	// geometry.
	QPoint ClickPoint() const;
	// The icon's place on the screen; empty until a tray embeds it, and on
	// trays that do not say.
	QRect Place() const;
	// The icon as handed to the tray.
	QIcon Icon() const;

private:
	std::unique_ptr<QSystemTrayIcon> fIcon;
	ClickHandler fClicked;
	TrayItemSnapshot fItem;
};

}  // namespace BPrivate

#endif
