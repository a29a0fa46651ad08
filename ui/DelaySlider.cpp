#include <DelaySlider.h>

namespace {

const int32 kMinutesPerHour = 60;
const int32 kMinutesPerDay = 24 * kMinutesPerHour;

void
AppendPart(std::string* text, int32 count, const char* unit)
{
	if (count == 0)
		return;
	if (!text->empty())
		*text += " ";
	*text += std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

}  // namespace

DelaySlider::DelaySlider(BRect frame, const char* name, const char* label, BMessage* message,
	int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags) :
	BSlider(frame, name, label, message, minValue, maxValue, thumbType, resizingMode, flags)
{
}

const char*
DelaySlider::UpdateText() const
{
	shownText = Words(Value());
	return shownText.c_str();
}

std::string
DelaySlider::Words(int32 minutes)
{
	if (minutes <= 0)
		return "0 minutes";
	std::string text;
	if (minutes <= 2 * kMinutesPerHour) {
		AppendPart(&text, minutes, "minute");
		return text;
	}
	AppendPart(&text, minutes / kMinutesPerDay, "day");
	AppendPart(&text, minutes % kMinutesPerDay / kMinutesPerHour, "hour");
	AppendPart(&text, minutes % kMinutesPerHour, "minute");
	return text;
}
