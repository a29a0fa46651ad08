// One entry of a menu: a label, the message it sends to its target when
// chosen, an optional keyboard shortcut. A menu owns the items added to it.
#ifndef MENU_ITEM_H
#define MENU_ITEM_H

#include <string>

#include <Archivable.h>
#include <Invoker.h>

class BMenu;
class BMessage;

namespace BPrivate {
class MenuAccess;
}

class BMenuItem : public BArchivable, public BInvoker {
public:
	// Takes ownership of the message (which may be null: the item then
	// sends nothing).
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	virtual ~BMenuItem();

	const char* Label() const;
	virtual void SetLabel(const char* label);
	char Shortcut(uint32* modifiers = nullptr) const;
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	virtual void SetMarked(bool marked);
	bool IsMarked() const;

private:
	// The menu and the display reach the item through it.
	friend class BPrivate::MenuAccess;

	std::string fLabel;
	char fShortcut;
	uint32 fModifiers;
	bool fEnabled = true;
	bool fMarked = false;
	BMenu* fMenu = nullptr;
};

#endif
