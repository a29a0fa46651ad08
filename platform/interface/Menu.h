// A list of menu items. The menu owns the items added to it and deletes
// them with itself. Menus here are only shown as pop-up menus (BPopUpMenu);
// a menu is a view so that it takes a font like one, but it is never
// attached to a window.
#ifndef MENU_H
#define MENU_H

#include <vector>

#include <Messenger.h>
#include <View.h>

class BMenuItem;

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX,
};

namespace BPrivate {
class MenuAccess;
}

class BMenu : public BView {
public:
	// The layout has no effect: a pop-up menu always lists its items in a
	// column.
	explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BMenu();

	// Takes ownership. False (the item is not taken) for a null item or one
	// that already belongs to a menu.
	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddSeparatorItem();
	// The item leaves the menu; the caller owns it then.
	bool RemoveItem(BMenuItem* item);

	int32 CountItems() const;
	BMenuItem* ItemAt(int32 index) const;

	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger target);

	void SetRadioMode(bool radioMode);

private:
	// The pop-up menu and the display reach the menu through it.
	friend class BPrivate::MenuAccess;

	// Owned.
	std::vector<BMenuItem*> fItems;
	bool fRadioMode = false;
};

#endif
