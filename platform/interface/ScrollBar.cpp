#include <ScrollBar.h>

#include <algorithm>
#include <cmath>

#include <ViewSnapshot.h>

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	orientation direction)
	:
	BView(frame, name,
		direction == B_VERTICAL ? (B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM)
			: (B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM),
		B_WILL_DRAW | B_FRAME_EVENTS),
	fTarget(target),
	fMin(min),
	fMax(std::max(min, max)),
	fOrientation(direction)
{
}

BScrollBar::~BScrollBar() = default;

void BScrollBar::SetValue(float value)
{
	if (std::isnan(value))
		return;
	fValue = std::max(fMin, std::min(value, fMax));
	NotifyChanged();
}

float BScrollBar::Value() const
{
	return fValue;
}

void BScrollBar::SetRange(float min, float max)
{
	if (std::isnan(min) || std::isnan(max) || max < min)
		return;
	fMin = min;
	fMax = max;
	SetValue(fValue);
}

void BScrollBar::GetRange(float* min, float* max) const
{
	if (min != nullptr)
		*min = fMin;
	if (max != nullptr)
		*max = fMax;
}

void BScrollBar::SetProportion(float proportion)
{
	if (std::isnan(proportion))
		return;
	fProportion = std::max(0.0f, std::min(proportion, 1.0f));
	NotifyChanged();
}

float BScrollBar::Proportion() const
{
	return fProportion;
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = smallStep;
	fLargeStep = largeStep;
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep != nullptr)
		*smallStep = fSmallStep;
	if (largeStep != nullptr)
		*largeStep = fLargeStep;
}

void BScrollBar::SetTarget(BView* target)
{
	fTarget = target;
}

BView* BScrollBar::Target() const
{
	return fTarget;
}

orientation BScrollBar::Orientation() const
{
	return fOrientation;
}

void BScrollBar::FillSnapshot(BPrivate::ViewSnapshot* snapshot) const
{
	BView::FillSnapshot(snapshot);
	snapshot->kind = BPrivate::ViewKind::kScrollBar;
	snapshot->orientation = fOrientation;
	snapshot->value = static_cast<int32>(fValue);
	snapshot->minValue = static_cast<int32>(fMin);
	snapshot->maxValue = static_cast<int32>(fMax);
}
