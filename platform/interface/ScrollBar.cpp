/*
 * Gives the display a scroll bar's range and orientation through a snapshot; input to the bar is
 * ignored.
 */
#include <ScrollBar.h>

#include <algorithm>

#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

// A maximum below the minimum is raised to it, so min 10 with max 5 gives an empty range at 10.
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
	ViewAccess::SetHooks(*this, ViewAccess::kScrollBar);
}

BScrollBar::~BScrollBar() = default;

namespace BPrivate {

const ViewHooks ViewAccess::kScrollBar = {&ViewAccess::FillScrollBarSnapshot,
	&ViewAccess::IgnoreInput};

void
ViewAccess::FillScrollBarSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillViewSnapshot(view, snapshot);
	const auto& bar = static_cast<const BScrollBar&>(view);
	snapshot->kind = ViewKind::kScrollBar;
	snapshot->orientation = bar.fOrientation;
	// The snapshot holds whole numbers, so a fraction is dropped toward zero: a limit of 99.9 is
	// shown as 99.
	snapshot->minValue = static_cast<int32>(bar.fMin);
	snapshot->maxValue = static_cast<int32>(bar.fMax);
}

}  // namespace BPrivate
