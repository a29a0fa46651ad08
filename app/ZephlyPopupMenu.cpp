/*
 * Builds a fixed menu whose items carry only a what-code; where the codes go is decided later, by
 * SetTarget.
 */
#include "ZephlyPopupMenu.h"

#include <Font.h>
#include <MenuItem.h>
#include <Message.h>

ZephlyPopupMenu::ZephlyPopupMenu(const char* name, bool radioMode, bool labelFromMarked,
	menu_layout layout) :
	BPopUpMenu(name, radioMode, labelFromMarked, layout)
{
	SetFont(be_plain_font, B_FONT_ALL);
	// ShelfView::MessageReceived forwards exactly these three codes, so an item with a new code
	// needs a case there too.
	showItem = new BMenuItem("Show Settings", new BMessage('SHOW'), 0, 0);
	aboutItem = new BMenuItem("About Zephly Updater", new BMessage(B_ABOUT_REQUESTED), 0, 0);
	quitItem = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 0, 0);
	AddItem(showItem);
	AddSeparatorItem();
	AddItem(aboutItem);
	AddItem(quitItem);
}

// The base menu deletes the three items, each once.
ZephlyPopupMenu::~ZephlyPopupMenu() = default;

void
ZephlyPopupMenu::SetTarget(BMessenger messenger)
{
	showItem->SetTarget(messenger);
	aboutItem->SetTarget(messenger);
	quitItem->SetTarget(messenger);
}
