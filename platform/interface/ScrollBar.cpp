/*
 * Reports a fixed range and a direction to the display in the view's snapshot.
 */
#include <ScrollBar.h>

#include <algorithm>

#include <ViewSnapshot.h>

// A vertical bar keeps to the right edge and stretches in height; a horizontal one keeps to the
// bottom and stretches in width.
BScrollBar::BScrollBar(BRect frame, const char* name, BView*, float min, float max,
	orientation direction) :
	BView(frame, name,
		direction == B_VERTICAL ? (B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM)
								: (B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM),
		B_WILL_DRAW | B_FRAME_EVENTS),
	fMin(min),
	fMax(std::max(min, max)),
	fOrientation(direction)
{
}

BScrollBar::~BScrollBar() = default;

void
BScrollBar::FillSnapshot(BPrivate::ViewSnapshot* snapshot) const
{
	BView::FillSnapshot(snapshot);
	snapshot->kind = BPrivate::ViewKind::kScrollBar;
	snapshot->orientation = fOrientation;
	// The cast drops the fraction: 99.7 becomes 99.
	snapshot->minValue = static_cast<int32>(fMin);
	snapshot->maxValue = static_cast<int32>(fMax);
}
