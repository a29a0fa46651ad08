/*
 * Checks the wording of a delay in minutes: 120 still reads as minutes, 121 is split into hours
 * and minutes, and parts that are zero are left out.
 */
#include <gtest/gtest.h>

#include <DelaySlider.h>

TEST(DelaySliderTest, TheDelayReadsInWords)
{
	struct Case {
		int32 minutes;
		const char* words;
	};
	const Case cases[] = {
		{1, "1 minute"},
		{15, "15 minutes"},
		{90, "90 minutes"},
		{120, "120 minutes"},
		{121, "2 hours 1 minute"},
		{180, "3 hours"},
		{1439, "23 hours 59 minutes"},
		{1440, "1 day"},
		{1560, "1 day 2 hours"},
		{1561, "1 day 2 hours 1 minute"},
		{2800, "1 day 22 hours 40 minutes"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(DelaySlider::Words(c.minutes), c.words) << c.minutes;
}
