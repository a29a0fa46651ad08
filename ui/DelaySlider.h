// The "Update Frequency" slider: a BSlider whose value, a number of minutes,
// reads in words while the user moves it ("90 minutes", "1 day 2 hours").
#ifndef DELAY_SLIDER_H
#define DELAY_SLIDER_H

#include <string>

#include <Slider.h>

class DelaySlider : public BSlider {
public:
	DelaySlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
		int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags);

	const char* UpdateText() const override;

	// Up to two hours in minutes, below a day in hours and minutes, from a
	// day on in days, hours and minutes; parts that are 0 are left out.
	static std::string Words(int32 minutes);

private:
	mutable std::string shownText;  // what UpdateText last returned
};

#endif
