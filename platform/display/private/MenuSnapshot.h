// Platform-internal: an open pop-up menu, as a plain value. The display shows
// it at `where` and reports the user's choice (MenuItemChosen with the
// item's index) or that it closed without one (MenuClosed).
#ifndef MENU_SNAPSHOT_H
#define MENU_SNAPSHOT_H

#include <string>
#include <vector>

#include <Point.h>
#include <SupportDefs.h>

namespace BPrivate {

struct MenuItemSnapshot {
	std::string label;
	bool separator = false;  // a line; cannot be chosen
	bool enabled = true;
	bool marked = false;
	char shortcut = 0;
	uint32 modifiers = 0;
};

struct MenuSnapshot {
	uint32 id = 0;     // unique in the process for each opening
	std::string name;  // the menu object's name
	BPoint where;      // screen point the menu opens at (its left-top)
	bool radioMode = false;
	std::vector<MenuItemSnapshot> items;
};

}  // namespace BPrivate

#endif
