// A menu that opens at a screen point. Go shows it on the display; the
// user's choice sends the chosen item's message to the item's target.
#ifndef POP_UP_MENU_H
#define POP_UP_MENU_H

#include <Menu.h>
#include <Point.h>
#include <Rect.h>

class BPopUpMenu : public BMenu {
public:
	// labelFromMarked has no effect: no field here shows a menu's label.
	BPopUpMenu(const char* name, bool radioMode = true, bool labelFromMarked = true,
		menu_layout layout = B_ITEMS_IN_COLUMN);
	// Closes the menu if it is still open.
	virtual ~BPopUpMenu();

	// Opens the menu with its left-top at `where` (screen coordinates),
	// closing an earlier opening of this menu that is still open. With
	// deliversMessage the chosen item's message (plus "when" and "index")
	// goes to the item's target. Asynchronous: returns null at once.
	// Otherwise waits for the user and returns the chosen item, or null
	// when the menu closed without a choice. openAnyway has no effect here:
	// the menu always stays open until the user chooses or dismisses it.
	BMenuItem* Go(BPoint where, bool deliversMessage = false, bool openAnyway = false,
		bool async = false);
	BMenuItem* Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen,
		bool async = false);

private:
	uint32 fOpenMenu = 0;
};

#endif
