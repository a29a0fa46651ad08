/*
 * Checks BRect's size, offset, validity and inclusive edges.
 */
#include <gtest/gtest.h>

#include <Rect.h>

TEST(RectTest, WidthHeightAndOffsets)
{
	BRect frame(10, 40, 320, 200);
	// 320 - 10, one less than the pixel columns covered.
	EXPECT_FLOAT_EQ(frame.Width(), 310);
	EXPECT_FLOAT_EQ(frame.Height(), 160);
	frame.OffsetTo(0, 0);
	EXPECT_EQ(frame, BRect(0, 0, 310, 160));
	EXPECT_FALSE(BRect().IsValid());
	EXPECT_TRUE(BRect(0, 0, 15, 15).Contains(BPoint(15, 15)));
}
