/*
 * Keeps a value within two limits and turns the display's input into messages. ValueTracked events
 * move the value while the user drags, and a ValueChanged event ends the move. Both go through
 * SetValue(), so the limits hold for them too.
 */
#include <Slider.h>

#include <algorithm>

#include <InputEvent.h>
#include <Message.h>
#include <ViewSnapshot.h>

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
	int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags),
	fMin(minValue),
	fMax(std::max(minValue, maxValue)),
	fStyle(thumbType)
{
	SetValueNoUpdate(fMin);
}

BSlider::~BSlider() = default;

void
BSlider::SetValue(int32 value)
{
	BControl::SetValue(std::clamp(value, fMin, fMax));
}

void
BSlider::SetLimits(int32 minimum, int32 maximum)
{
	if (maximum < minimum)
		return;
	fMin = minimum;
	fMax = maximum;
	// Brings the present value within the new limits: 80 under limits of 0 to 50 becomes 50.
	SetValue(Value());
	NotifyChanged();
}

void
BSlider::SetHashMarks(hash_mark_location where)
{
	fHashMarks = where;
	NotifyChanged();
}

void
BSlider::SetHashMarkCount(int32 count)
{
	fHashMarkCount = std::max<int32>(count, 0);
	NotifyChanged();
}

void
BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	fMinLabel = minLabel != nullptr ? minLabel : "";
	fMaxLabel = maxLabel != nullptr ? maxLabel : "";
	NotifyChanged();
}

void
BSlider::SetKeyIncrementValue(int32 value)
{
	fKeyIncrement = value;
	NotifyChanged();
}

void
BSlider::SetStyle(thumb_style style)
{
	fStyle = style;
	NotifyChanged();
}

void
BSlider::SetModificationMessage(BMessage* message)
{
	// Takes ownership and deletes the message set before; with null, none is sent.
	fModificationMessage.reset(message);
}

BMessage*
BSlider::ModificationMessage() const
{
	return fModificationMessage.get();
}

void
BSlider::HandleUserInput(const BPrivate::InputEvent& input)
{
	if (!IsEnabled())
		return;
	if (const auto* tracked = std::get_if<BPrivate::ValueTracked>(&input)) {
		// The first event of a move records the value to compare with at the end; later ones must
		// not overwrite it.
		if (!fTracking) {
			fTracking = true;
			fValueBeforeTracking = Value();
		}
		int32 old = Value();
		SetValue(tracked->value);
		// Compared after clamping: with a maximum of 100, dragging from 100 to 120 sends nothing.
		if (Value() != old && fModificationMessage)
			Invoke(fModificationMessage.get());
		return;
	}
	const auto* settled = std::get_if<BPrivate::ValueChanged>(&input);
	if (settled == nullptr)
		return;
	// A move that ends where it began changes nothing.
	int32 before = fTracking ? fValueBeforeTracking : Value();
	// Cleared before any message goes out, so that the next tracked event starts a new move.
	fTracking = false;
	int32 old = Value();
	SetValue(settled->value);
	if (Value() != old && fModificationMessage)
		Invoke(fModificationMessage.get());
	// Dragging from 10 to 30 and back to 10 sends modification messages but not the control's own.
	// Without tracking, the value just before this event is the one compared.
	if (Value() != before)
		Invoke();
}

const char*
BSlider::UpdateText() const
{
	return nullptr;
}

void
BSlider::FillSnapshot(BPrivate::ViewSnapshot* snapshot) const
{
	BControl::FillSnapshot(snapshot);
	snapshot->kind = BPrivate::ViewKind::kSlider;
	snapshot->minValue = fMin;
	snapshot->maxValue = fMax;
	snapshot->minLabel = fMinLabel;
	snapshot->maxLabel = fMaxLabel;
	snapshot->hashMarks = fHashMarks;
	snapshot->hashMarkCount = fHashMarkCount;
	snapshot->keyIncrement = fKeyIncrement;
	snapshot->thumbStyle = fStyle;
	const char* text = UpdateText();
	snapshot->valueText = text != nullptr ? text : "";
}
