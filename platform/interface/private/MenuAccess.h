// Platform-internal: the way into the menu classes for the pop-up menu and
// the display. MenuAccess is the one friend of BMenu and BMenuItem, so that
// their public headers carry no hook an application could call or override.
#ifndef MENU_ACCESS_H
#define MENU_ACCESS_H

class BMenu;
class BMenuItem;

namespace BPrivate {

struct MenuSnapshot;

class MenuAccess {
public:
	// What a display shows of the menu.
	static void FillSnapshot(const BMenu& menu, MenuSnapshot* snapshot);
	// A separator is drawn as a line and never chosen.
	static bool IsSeparator(const BMenuItem& item);
	// The menu an item is in, null for none.
	static void SetMenu(BMenuItem& item, BMenu* menu);
	static BMenu* Menu(const BMenuItem& item);
};

}  // namespace BPrivate

#endif
