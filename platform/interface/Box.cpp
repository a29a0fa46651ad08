/*
 * Implements a view that groups others, ignores display input and passes its border style to the
 * display in its snapshot.
 */
#include <Box.h>

#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border) :
	BView(frame, name, resizingMode, flags),
	fBorder(border)
{
	ViewAccess::SetHooks(*this, ViewAccess::kBox);
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

BBox::~BBox() = default;

void
BBox::SetBorder(border_style border)
{
	fBorder = border;
	ViewAccess::NotifyChanged(*this);
}

namespace BPrivate {

const ViewHooks ViewAccess::kBox = {&ViewAccess::FillBoxSnapshot, &ViewAccess::IgnoreInput};

void
ViewAccess::FillBoxSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	// The general fields are filled first, so that the box's kind set below is the one that stays.
	FillViewSnapshot(view, snapshot);
	snapshot->kind = ViewKind::kBox;
	snapshot->borderStyle = static_cast<const BBox&>(view).fBorder;
}

}  // namespace BPrivate
