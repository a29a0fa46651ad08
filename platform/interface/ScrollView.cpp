/*
 * Wraps a target view in a border and optional scroll bars. The outer frame is computed from the
 * target's frame before the base view is built; the constructor then moves the target inside the
 * border and places the bars along the right and bottom edges. The display learns the border style
 * through the snapshot.
 */
#include <ScrollView.h>

#include <ScrollBar.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
	bool horizontal, bool vertical, border_style border) :
	BView(FrameFor(target, horizontal, vertical, border), name, resizingMode, flags),
	fTarget(target),
	fBorder(border)
{
	ViewAccess::SetHooks(*this, ViewAccess::kScrollView);
	float inset = BorderSize(border);
	BRect bounds = Bounds();
	// Only a target with no parent and no window is adopted. For any other, the frame keeps the
	// size computed from it and the bars are still made, but with a null target.
	if (fTarget != nullptr && fTarget->Parent() == nullptr && fTarget->Window() == nullptr) {
		fTarget->MoveTo(inset, inset);
		AddChild(fTarget);
	} else {
		// A target that already lives elsewhere cannot be wrapped.
		fTarget = nullptr;
	}
	// Each bar stops short of the other's strip, which leaves the corner free when both are
	// present.
	float barBottom = bounds.bottom - inset - (horizontal ? B_H_SCROLL_BAR_HEIGHT : 0);
	float barRight = bounds.right - inset - (vertical ? B_V_SCROLL_BAR_WIDTH : 0);
	if (vertical) {
		// For a target 100 wide with a fancy border, the bounds end at 118, so the bar spans 102
		// to 116 and the target 2 to 102.
		fVerticalBar = new BScrollBar(BRect(bounds.right - inset - B_V_SCROLL_BAR_WIDTH, inset,
										  bounds.right - inset, barBottom),
			"_VSB_", fTarget, 0, 0, B_VERTICAL);
		AddChild(fVerticalBar);
	}
	if (horizontal) {
		fHorizontalBar = new BScrollBar(BRect(inset, bounds.bottom - inset - B_H_SCROLL_BAR_HEIGHT,
											barRight, bounds.bottom - inset),
			"_HSB_", fTarget, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontalBar);
	}
}

BScrollView::~BScrollView() = default;

BRect
BScrollView::FrameFor(BView* target, bool horizontal, bool vertical, border_style border)
{
	BRect frame = target != nullptr ? target->Frame() : BRect(0, 0, 0, 0);
	float inset = BorderSize(border);
	// Negative insets grow the rectangle outward on all four sides.
	frame.InsetBy(-inset, -inset);
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	return frame;
}

float
BScrollView::BorderSize(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		case B_NO_BORDER:
		default:
			return 0;
	}
}

BScrollBar*
BScrollView::ScrollBar(orientation direction) const
{
	// Null when the view was made without a bar in that direction.
	return direction == B_VERTICAL ? fVerticalBar : fHorizontalBar;
}

namespace BPrivate {

const ViewHooks ViewAccess::kScrollView = {&ViewAccess::FillScrollViewSnapshot,
	&ViewAccess::IgnoreInput};

void
ViewAccess::FillScrollViewSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillViewSnapshot(view, snapshot);
	snapshot->kind = ViewKind::kScrollView;
	snapshot->borderStyle = static_cast<const BScrollView&>(view).fBorder;
}

}  // namespace BPrivate
