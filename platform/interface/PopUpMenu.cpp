/*
 * Opens a menu by handing the tracker a snapshot to show and a parallel list of messages and
 * targets, then either returns at once or waits for the chosen index. Only an asynchronous opening
 * is remembered in fOpenMenu, where 0 means none, so that the next Go or the destructor can close
 * it.
 */
#include <PopUpMenu.h>

#include <memory>

#include <MenuAccess.h>
#include <MenuItem.h>
#include <MenuSnapshot.h>
#include <Message.h>
#include <PrivateMenuTracker.h>

using BPrivate::MenuTracker;

BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool, menu_layout layout) :
	BMenu(name, layout)
{
	SetRadioMode(radioMode);
}

BPopUpMenu::~BPopUpMenu()
{
	if (fOpenMenu != 0)
		MenuTracker::Default().Close(fOpenMenu);
}

BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, bool async)
{
	return Go(where, deliversMessage, openAnyway, BRect(), async);
}

BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool, BRect, bool async)
{
	MenuTracker& tracker = MenuTracker::Default();
	if (fOpenMenu != 0)
		tracker.Close(fOpenMenu);

	BPrivate::MenuSnapshot snapshot;
	BPrivate::MenuAccess::FillSnapshot(*this, &snapshot);
	snapshot.where = where;
	std::vector<MenuTracker::Choice> choices;
	// Each item gets a choice, even one with nothing to send, so that positions match ItemAt. The
	// message is copied, and stays unset for a disabled item.
	for (int32 index = 0; index < CountItems(); index++) {
		BMenuItem* item = ItemAt(index);
		MenuTracker::Choice choice;
		if (item->Message() != nullptr && item->IsEnabled())
			choice.message = std::make_shared<BMessage>(*item->Message());
		choice.target = item->Messenger();
		choices.push_back(std::move(choice));
	}
	uint32 id = tracker.Open(std::move(snapshot), std::move(choices), deliversMessage, !async);
	if (async) {
		fOpenMenu = id;
		return nullptr;
	}
	fOpenMenu = 0;
	// An index outside the items, such as -1, makes ItemAt return null.
	return ItemAt(tracker.Wait(id));
}
