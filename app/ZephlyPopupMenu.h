// The tray icon's menu: "Show Settings", a separator, "About Zephly Updater"
// and "Quit". The items belong to the menu; the menu keeps pointers to them
// so that SetTarget can reach them.
#ifndef ZEPHLY_POPUP_MENU_H
#define ZEPHLY_POPUP_MENU_H

#include <Messenger.h>
#include <PopUpMenu.h>

class BMenuItem;

class ZephlyPopupMenu : public BPopUpMenu {
public:
	ZephlyPopupMenu(const char* name, bool radioMode, bool labelFromMarked, menu_layout layout);
	virtual ~ZephlyPopupMenu();

	// Points the three items (not the separator) at the messenger.
	void SetTarget(BMessenger messenger);

private:
	BMenuItem* showItem;
	BMenuItem* aboutItem;
	BMenuItem* quitItem;
};

#endif
