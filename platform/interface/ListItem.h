// An item of a BListView. The list view never deletes its items; whoever
// takes an item out of the list owns it.
#ifndef LIST_ITEM_H
#define LIST_ITEM_H

#include <Rect.h>
#include <SupportDefs.h>

class BFont;
class BView;

class BListItem {
public:
	explicit BListItem(uint32 outlineLevel = 0, bool expanded = true);
	virtual ~BListItem();

	float Height() const;
	bool IsSelected() const;
	void Select();
	void Deselect();
	void SetEnabled(bool enabled);
	bool IsEnabled() const;
	void SetHeight(float height);
	bool IsExpanded() const;
	void SetExpanded(bool expanded);
	uint32 OutlineLevel() const;

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
	virtual void Update(BView* owner, const BFont* font);

private:
	float fHeight;
	uint32 fOutlineLevel;
	bool fSelected;
	bool fEnabled;
	bool fExpanded;
};

#endif
