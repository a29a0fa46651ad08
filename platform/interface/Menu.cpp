/*
 * Holds a menu's items in order, owns them, and copies their state into a snapshot for display.
 * Each item carries a pointer back to its menu, set on adding and cleared on removal; the list and
 * that pointer must change together, since the pointer decides whether an item may be added and
 * whom its destructor calls. MenuAccess gives this code its way to the private pointer.
 */
#include <Menu.h>

#include <algorithm>
#include <cstring>

#include <MenuAccess.h>
#include <MenuItem.h>
#include <MenuSnapshot.h>
#include <Message.h>
#include <SeparatorItem.h>

BMenu::BMenu(const char* name, menu_layout) :
	BView(BRect(0, 0, -1, -1), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0)
{
}

BMenu::~BMenu()
{
	std::vector<BMenuItem*> items = std::move(fItems);
	fItems.clear();
	for (BMenuItem* item : items) {
		// Clearing the back pointer before the delete keeps the item's destructor from calling
		// RemoveItem on a menu that is itself being destroyed.
		BPrivate::MenuAccess::SetMenu(*item, nullptr);
		delete item;
	}
}

bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item that has a menu is refused even if that menu is this one, so no item ends up with
	// two owners. An index equal to CountItems() is allowed and appends.
	if (item == nullptr || BPrivate::MenuAccess::Menu(*item) != nullptr || index < 0
		|| index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	BPrivate::MenuAccess::SetMenu(*item, this);
	return true;
}

bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}

bool
BMenu::RemoveItem(BMenuItem* item)
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	if (found == fItems.end())
		return false;
	fItems.erase(found);
	BPrivate::MenuAccess::SetMenu(*item, nullptr);
	return true;
}

int32
BMenu::CountItems() const
{
	return static_cast<int32>(fItems.size());
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(target);
		// A failure does not stop the loop: the remaining items still get the target, and the last
		// error is the one returned.
		if (status != B_OK)
			result = status;
	}
	return result;
}

status_t
BMenu::SetTargetForItems(BMessenger target)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(target);
		if (status != B_OK)
			result = status;
	}
	return result;
}

void
BMenu::SetRadioMode(bool radioMode)
{
	fRadioMode = radioMode;
}

// #pragma mark - MenuAccess

namespace BPrivate {

void
MenuAccess::FillSnapshot(const BMenu& menu, MenuSnapshot* snapshot)
{
	snapshot->name = menu.Name() != nullptr ? menu.Name() : "";
	snapshot->radioMode = menu.fRadioMode;
	snapshot->items.clear();
	for (BMenuItem* item : menu.fItems) {
		MenuItemSnapshot entry;
		entry.label = item->Label();
		entry.separator = IsSeparator(*item);
		entry.enabled = item->IsEnabled();
		entry.marked = item->IsMarked();
		// One call fills two fields: the key is returned and its modifiers are written through the
		// pointer.
		entry.shortcut = item->Shortcut(&entry.modifiers);
		snapshot->items.push_back(std::move(entry));
	}
}

bool
MenuAccess::IsSeparator(const BMenuItem& item)
{
	return dynamic_cast<const BSeparatorItem*>(&item) != nullptr;
}

void
MenuAccess::SetMenu(BMenuItem& item, BMenu* menu)
{
	item.fMenu = menu;
}

BMenu*
MenuAccess::Menu(const BMenuItem& item)
{
	return item.fMenu;
}

}  // namespace BPrivate
