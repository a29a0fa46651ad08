#include <Slider.h>

#include <algorithm>
#include <cstdint>

#include <InputEvent.h>
#include <InterfaceDefs.h>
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
	return KeyStep() * kKeyIncrementsPerPage;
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
		if (!fTracking) {
			fTracking = true;
			fValueBeforeTracking = Value();
		}
		int32 old = Value();
		SetValue(tracked->value);
		if (Value() != old && fModificationMessage)
			Invoke(fModificationMessage.get());
		return;
	}
	if (const auto* settled = std::get_if<BPrivate::ValueChanged>(&input))
		Settle(settled->value);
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
	Settle(static_cast<int32>(std::clamp<int64>(target, fMin, fMax)));
}

void
BSlider::Settle(int32 value)
{
	// A move that ends where it began changes nothing.
	int32 before = fTracking ? fValueBeforeTracking : Value();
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
	// What the keys move it by here, so that every display agrees.
	snapshot->keyIncrement = static_cast<int32>(std::min<int64>(KeyStep(), INT32_MAX));
	snapshot->pageIncrement = static_cast<int32>(std::min<int64>(PageStep(), INT32_MAX));
	snapshot->thumbStyle = fStyle;
	const char* text = UpdateText();
	snapshot->valueText = text != nullptr ? text : "";
}
