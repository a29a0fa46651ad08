// Platform-internal, Qt display module: a pop-up menu as a QMenu shown at a
// screen point. Qt thread only.
#ifndef QT_POPUP_MENU_H
#define QT_POPUP_MENU_H

#include <functional>
#include <string>
#include <vector>

#include <QPoint>

class QMenu;

namespace BPrivate {

class QtPopupMenu {
public:
	struct Item {
		std::string label;
		bool separator = false;
		bool enabled = true;
		bool marked = false;
	};

	// Opens the menu at the point and returns at once. chosen gets the index
	// of the chosen item, or -1 when the menu closed without a choice; it is
	// called once. The menu deletes itself when it closes.
	static QMenu* Popup(const std::vector<Item>& items, QPoint screenPoint,
		std::function<void(int32_t index)> chosen);
};

}  // namespace BPrivate

#endif
