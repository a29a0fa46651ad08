/*
 * Stores what a menu entry shows and starts with an empty messenger as its target. An item deleted
 * while in a menu takes itself out of it, so the menu keeps no dangling pointer.
 */
#include <MenuItem.h>

#include <Menu.h>
#include <MenuAccess.h>
#include <Message.h>

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers) :
	BInvoker(message, BMessenger()),
	fLabel(label != nullptr ? label : ""),
	fShortcut(shortcut),
	fModifiers(modifiers)
{
}

BMenuItem::~BMenuItem()
{
	if (fMenu != nullptr)
		fMenu->RemoveItem(this);
}

const char*
BMenuItem::Label() const
{
	return fLabel.c_str();
}

void
BMenuItem::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
}

char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = fModifiers;
	return fShortcut;
}

void
BMenuItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
}

bool
BMenuItem::IsEnabled() const
{
	// A separator reports disabled whatever SetEnabled was given, which also keeps a pop-up menu
	// from attaching a message to it.
	return fEnabled && !BPrivate::MenuAccess::IsSeparator(*this);
}

void
BMenuItem::SetMarked(bool marked)
{
	fMarked = marked;
}

bool
BMenuItem::IsMarked() const
{
	return fMarked;
}
