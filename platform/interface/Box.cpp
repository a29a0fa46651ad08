/*
 * Adds a border style to a plain view: SetBorder() stores it and calls NotifyChanged(), and
 * FillSnapshot() passes it to the display.
 */
#include <Box.h>

#include <ViewSnapshot.h>

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border) :
	BView(frame, name, resizingMode, flags),
	fBorder(border)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

BBox::~BBox() = default;

void
BBox::SetBorder(border_style border)
{
	fBorder = border;
	NotifyChanged();
}

void
BBox::FillSnapshot(BPrivate::ViewSnapshot* snapshot) const
{
	BView::FillSnapshot(snapshot);
	// Set after the base call, which could otherwise overwrite it.
	snapshot->kind = BPrivate::ViewKind::kBox;
	snapshot->borderStyle = fBorder;
}
