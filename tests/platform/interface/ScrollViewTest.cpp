/*
 * Checks the layout a scroll view works out from its target: its own frame grows around the
 * target's by border and bar, and the target's frame becomes relative to it.
 */
#include <gtest/gtest.h>

#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>

namespace {

// With the fancy border the target is 162 wide, the bar adds 14 and the border 2 on each side,
// which makes 180; the frame then starts at 8 - 2 = 6 and ends at 186.
struct BorderCase {
	border_style border;
	float scrollWidth;  // width of the scroll view's bounds
	BRect scrollFrame;
	BRect targetFrame;  // inside the scroll view
};

// The settings window's list: (8, 8, 170, 104) with a vertical bar.
const BorderCase kBorders[] = {
	{B_FANCY_BORDER, 180, BRect(6, 6, 186, 106), BRect(2, 2, 164, 98)},
	{B_PLAIN_BORDER, 178, BRect(7, 7, 185, 105), BRect(1, 1, 163, 97)},
	{B_NO_BORDER, 176, BRect(8, 8, 184, 104), BRect(0, 0, 162, 96)},
};

TEST(ScrollViewTest, FrameIsTheTargetGrownByBorderAndBar)
{
	for (const BorderCase& c : kBorders) {
		BListView* list = new BListView(BRect(8, 8, 170, 104), "HostList", B_SINGLE_SELECTION_LIST,
			B_FOLLOW_ALL_SIDES);
		BScrollView scroller("HostScroller", list, B_FOLLOW_ALL_SIDES, B_WILL_DRAW, false, true,
			c.border);
		EXPECT_FLOAT_EQ(scroller.Bounds().Width(), c.scrollWidth) << c.border;
		EXPECT_EQ(scroller.Frame(), c.scrollFrame) << c.border;
		EXPECT_EQ(list->Frame(), c.targetFrame) << c.border;
		EXPECT_EQ(list->Parent(), &scroller);
		ASSERT_NE(scroller.ScrollBar(B_VERTICAL), nullptr);
		EXPECT_FLOAT_EQ(scroller.ScrollBar(B_VERTICAL)->Bounds().Width(), B_V_SCROLL_BAR_WIDTH);
		EXPECT_EQ(scroller.ScrollBar(B_HORIZONTAL), nullptr);
	}
}

TEST(ScrollViewTest, SettingsWindowButtonColumnStartsAt192)
{
	const float boxWidth = 310;
	// Gives (8, 8, 170, 104) again, since 310 - 140 = 170 and 160 - 56 = 104.
	BListView* list = new BListView(BRect(8, 8, boxWidth - 140, 160 - 56), "HostList");
	BScrollView scroller("HostScroller", list, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE, false,
		true, B_FANCY_BORDER);
	float scrollWidth = scroller.Bounds().Width();
	float barWidth = scroller.ScrollBar(B_VERTICAL)->Bounds().Width();
	EXPECT_FLOAT_EQ(scrollWidth, 180);
	EXPECT_FLOAT_EQ(barWidth, 14);
	// (310 - 180) + 48 + 14 = 192.
	EXPECT_FLOAT_EQ((boxWidth - scrollWidth) + 48 + barWidth, 192);
}

TEST(ScrollViewTest, ListAndBarFollowTheScrollViewsGrowth)
{
	BListView* list = new BListView(BRect(8, 8, 170, 104), "HostList", B_SINGLE_SELECTION_LIST,
		B_FOLLOW_ALL_SIDES);
	BScrollView scroller("HostScroller", list, B_FOLLOW_ALL_SIDES, 0, false, true);
	scroller.ResizeBy(100, 50);
	// The list was (2, 2, 164, 98) and stretches by 100 and 50. The bar keeps its width of 14, so
	// its left edge moves from 164 to 264.
	EXPECT_EQ(list->Frame(), BRect(2, 2, 264, 148));
	EXPECT_EQ(scroller.ScrollBar(B_VERTICAL)->Frame(), BRect(264, 2, 278, 148));
}

}  // namespace
