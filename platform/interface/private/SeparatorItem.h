// A line between menu items: no label, no message, never chosen.
#ifndef SEPARATOR_ITEM_H
#define SEPARATOR_ITEM_H

#include <MenuItem.h>

class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	virtual ~BSeparatorItem();

	// A separator stays disabled.
	virtual void SetEnabled(bool enabled) override;
};

#endif
