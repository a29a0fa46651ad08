/*
 * Keeps a value between two limits and reports the user's moves at two levels. Drag reports arrive
 * in SliderInput, which updates the value and sends the modification message for each change. The
 * end of a drag and each handled key press both go through Settle, which sends the control's own
 * message if the move as a whole changed the value. Setters that affect the look notify the
 * display, which reads the state from the snapshot.
 */
#include <Slider.h>

#include <algorithm>
#include <cstdint>

#include <InputEvent.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
	int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags),
	fMin(minValue),
	fMax(std::max(minValue, maxValue)),
	fStyle(thumbType)
{
	ViewAccess::SetHooks(*this, ViewAccess::kSlider);
	// A new slider starts at its minimum, so the value is in range before anyone sets it.
	SetValueNoUpdate(fMin);
}

BSlider::~BSlider() = default;

void
BSlider::SetValue(int32 value)
{
	// std::clamp needs fMin <= fMax; the constructor and SetLimits both keep that true.
	BControl::SetValue(std::clamp(value, fMin, fMax));
}

void
BSlider::SetLimits(int32 minimum, int32 maximum)
{
	if (maximum < minimum)
		return;
	fMin = minimum;
	fMax = maximum;
	// The new limits must be stored first, since SetValue clamps to them: a value of 80 becomes 50
	// when the limits change to 0 and 50.
	SetValue(Value());
	ViewAccess::NotifyChanged(*this);
}

void
BSlider::SetHashMarks(hash_mark_location where)
{
	fHashMarks = where;
	ViewAccess::NotifyChanged(*this);
}

void
BSlider::SetHashMarkCount(int32 count)
{
	fHashMarkCount = std::max<int32>(count, 0);
	ViewAccess::NotifyChanged(*this);
}

void
BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	fMinLabel = minLabel != nullptr ? minLabel : "";
	fMaxLabel = maxLabel != nullptr ? maxLabel : "";
	ViewAccess::NotifyChanged(*this);
}

void
BSlider::SetKeyIncrementValue(int32 value)
{
	// Stored as given, even zero or negative; KeyStep raises it to 1 when it is used.
	fKeyIncrement = value;
	ViewAccess::NotifyChanged(*this);
}

int32
BSlider::KeyIncrementValue() const
{
	return fKeyIncrement;
}

int64
BSlider::KeyStep() const
{
	return std::max<int64>(fKeyIncrement, 1);
}

int64
BSlider::PageStep() const
{
	// Computed in 64 bits, as an increment of 300000000 gives a page of 3000000000, more than an
	// int32 holds.
	return KeyStep() * kKeyIncrementsPerPage;
}

void
BSlider::SetStyle(thumb_style style)
{
	fStyle = style;
	ViewAccess::NotifyChanged(*this);
}

void
BSlider::SetModificationMessage(BMessage* message)
{
	// The slider owns the message and deletes the one it replaces; null turns these messages off.
	fModificationMessage.reset(message);
}

BMessage*
BSlider::ModificationMessage() const
{
	return fModificationMessage.get();
}

void
BSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || !IsEnabled()) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	// Wide enough for a step past either limit, which is then clamped.
	int64 target = Value();
	switch (bytes[0]) {
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
			target += KeyStep();
			break;
		case B_LEFT_ARROW:
		case B_DOWN_ARROW:
			target -= KeyStep();
			break;
		case B_PAGE_UP:
			target += PageStep();
			break;
		case B_PAGE_DOWN:
			target -= PageStep();
			break;
		case B_HOME:
			target = fMin;
			break;
		case B_END:
			target = fMax;
			break;
		default:
			BControl::KeyDown(bytes, numBytes);
			return;
	}
	// Clamping comes before the narrowing cast. At 95 with limits 0 and 100 and an increment of 1,
	// Page Up aims for 105 and settles at 100.
	Settle(static_cast<int32>(std::clamp<int64>(target, fMin, fMax)));
}

// Suppose a drag from 20 has been tracked to 50 and then settles at 50. The last step changes
// nothing, so no modification message goes out, but 50 differs from the 20 saved at the start, so
// the control's message does.
void
BSlider::Settle(int32 value)
{
	// A move that ends where it began changes nothing.
	int32 before = fTracking ? fValueBeforeTracking : Value();
	// Cleared before any message goes out, so the next tracked report starts a new move.
	fTracking = false;
	int32 old = Value();
	SetValue(value);
	if (Value() != old && fModificationMessage)
		Invoke(fModificationMessage.get());
	if (Value() != before)
		Invoke();
}

const char*
BSlider::UpdateText() const
{
	return nullptr;
}

namespace BPrivate {

const ViewHooks ViewAccess::kSlider = {&ViewAccess::FillSliderSnapshot, &ViewAccess::SliderInput};

void
ViewAccess::SliderInput(BView& view, const InputEvent& input)
{
	auto& slider = static_cast<BSlider&>(view);
	if (!slider.IsEnabled())
		return;
	if (const auto* tracked = std::get_if<ValueTracked>(&input)) {
		// Only the first report of a drag saves the value; later ones would overwrite the starting
		// point that Settle compares with.
		if (!slider.fTracking) {
			slider.fTracking = true;
			slider.fValueBeforeTracking = slider.Value();
		}
		int32 old = slider.Value();
		slider.SetValue(tracked->value);
		if (slider.Value() != old && slider.fModificationMessage)
			slider.Invoke(slider.fModificationMessage.get());
		return;
	}
	if (const auto* settled = std::get_if<ValueChanged>(&input))
		slider.Settle(settled->value);
}

void
ViewAccess::FillSliderSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillControlSnapshot(view, snapshot);
	const auto& slider = static_cast<const BSlider&>(view);
	snapshot->kind = ViewKind::kSlider;
	snapshot->minValue = slider.fMin;
	snapshot->maxValue = slider.fMax;
	snapshot->minLabel = slider.fMinLabel;
	snapshot->maxLabel = slider.fMaxLabel;
	snapshot->hashMarks = slider.fHashMarks;
	snapshot->hashMarkCount = slider.fHashMarkCount;
	// What the keys move it by here, so that every display agrees.
	snapshot->keyIncrement = static_cast<int32>(std::min<int64>(slider.KeyStep(), INT32_MAX));
	// Capped because the snapshot field is narrower than the 64-bit step.
	snapshot->pageIncrement = static_cast<int32>(std::min<int64>(slider.PageStep(), INT32_MAX));
	snapshot->thumbStyle = slider.fStyle;
	const char* text = slider.UpdateText();
	snapshot->valueText = text != nullptr ? text : "";
}

}  // namespace BPrivate
