/*
 * Stores the state a list row carries between calls. The setters only record values: none of them
 * redraws anything or tells a list about the change.
 */
#include <ListItem.h>

BListItem::BListItem(uint32 outlineLevel, bool expanded) :
	fHeight(0),
	fOutlineLevel(outlineLevel),
	fSelected(false),
	fEnabled(true),
	fExpanded(expanded)
{
}

BListItem::~BListItem() = default;

float
BListItem::Height() const
{
	return fHeight;
}
bool
BListItem::IsSelected() const
{
	return fSelected;
}
void
BListItem::Select()
{
	// Sets this item's flag only. BListView keeps its own selected index and calls this in step
	// with it.
	fSelected = true;
}
void
BListItem::Deselect()
{
	fSelected = false;
}
void
BListItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
}
bool
BListItem::IsEnabled() const
{
	return fEnabled;
}
void
BListItem::SetHeight(float height)
{
	fHeight = height;
}
bool
BListItem::IsExpanded() const
{
	return fExpanded;
}
void
BListItem::SetExpanded(bool expanded)
{
	fExpanded = expanded;
}
uint32
BListItem::OutlineLevel() const
{
	return fOutlineLevel;
}

void
BListItem::Update(BView*, const BFont*)
{
	// A plain item has no content whose size it could measure.
}
