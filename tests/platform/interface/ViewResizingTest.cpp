/*
 * Resizes parents and compares the frames their children end up with, first for one child in each
 * listed resizing mode, then through nested views, and last from a window down. The frames are
 * read straight after the resize call, so the layout has to be finished when that call returns.
 * Frames are in the parent's coordinates, and a width is right minus left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <Box.h>
#include <View.h>
#include <Window.h>

#include "CaseName.h"

namespace {

// Growing the parent by 40 moves a right-following child from 10 to 50, stretches a left-right one
// to a right edge of 70, and shifts a centred one by half, to 30. Shrinking by 20 is not clamped:
// the right-following child lands at -10, and the left-right one is left with a width of 0.
struct ResizeCase {
	const char* label;
	uint32 resizingMode;
	float dWidth;
	float dHeight;
	BRect expected;
};

// The child starts at (10, 10, 30, 30) inside a 100 x 100 parent.
const ResizeCase kCases[] = {
	{"left top, grow", B_FOLLOW_LEFT | B_FOLLOW_TOP, 40, 20, BRect(10, 10, 30, 30)},
	{"none, grow", B_FOLLOW_NONE, 40, 20, BRect(10, 10, 30, 30)},
	{"right, grow", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 40, 20, BRect(50, 10, 70, 30)},
	{"left right, grow", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 40, 20, BRect(10, 10, 70, 30)},
	{"h centre, grow", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, 40, 20, BRect(30, 10, 50, 30)},
	{"bottom, grow", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, 40, 20, BRect(10, 30, 30, 50)},
	{"top bottom, grow", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, 40, 20, BRect(10, 10, 30, 50)},
	{"v centre, grow", B_FOLLOW_LEFT | B_FOLLOW_V_CENTER, 40, 20, BRect(10, 20, 30, 40)},
	{"right bottom, grow", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 40, 20, BRect(50, 30, 70, 50)},
	{"all sides, grow", B_FOLLOW_ALL_SIDES, 40, 20, BRect(10, 10, 70, 50)},
	{"left right bottom, grow", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM, 40, 20,
		BRect(10, 30, 70, 50)},
	{"left top, shrink", B_FOLLOW_LEFT | B_FOLLOW_TOP, -20, -10, BRect(10, 10, 30, 30)},
	{"right, shrink", B_FOLLOW_RIGHT | B_FOLLOW_TOP, -20, -10, BRect(-10, 10, 10, 30)},
	{"left right, shrink", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, -20, -10, BRect(10, 10, 10, 30)},
	{"h centre, shrink", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, -20, -10, BRect(0, 10, 20, 30)},
	{"bottom, shrink", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, -20, -10, BRect(10, 0, 30, 20)},
	{"top bottom, shrink", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, -20, -10, BRect(10, 10, 30, 20)},
	{"v centre, shrink", B_FOLLOW_LEFT | B_FOLLOW_V_CENTER, -20, -10, BRect(10, 5, 30, 25)},
	{"all sides, shrink", B_FOLLOW_ALL_SIDES, -20, -10, BRect(10, 10, 10, 20)},
};

// GoogleTest finds this by argument lookup and prints the label for a parameter instead of its raw
// bytes.
void
PrintTo(const ResizeCase& c, std::ostream* out)
{
	*out << c.label;
}

class ResizingTest : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizingTest, ChildFollowsItsParentsSizeChange)
{
	const ResizeCase& c = GetParam();
	BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_ALL_SIDES, 0);
	BView* child = new BView(BRect(10, 10, 30, 30), "child", c.resizingMode, 0);
	parent.AddChild(child);
	parent.ResizeBy(c.dWidth, c.dHeight);
	EXPECT_EQ(child->Frame(), c.expected) << c.label;
}

// The prefix makes the suite's name Modes/ResizingTest, which keeps it apart from the plain tests
// below that use ResizingTest.
INSTANTIATE_TEST_SUITE_P(Modes, ResizingTest, testing::ValuesIn(kCases), NameByLabel());

// Counts moves and resizes separately, and asks for both hooks with B_FRAME_EVENTS.
class FrameRecorder : public BView {
public:
	FrameRecorder(BRect frame, uint32 mode) : BView(frame, "recorder", mode, B_FRAME_EVENTS) {}
	void FrameResized(float width, float height) override
	{
		resizes++;
		lastWidth = width;
		lastHeight = height;
	}
	void FrameMoved(BPoint) override { moves++; }
	int resizes = 0;
	int moves = 0;
	float lastWidth = 0;
	float lastHeight = 0;
};

TEST(ResizingTest, NestedViewsFollowThroughEveryLevelWithFrameEvents)
{
	BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_ALL_SIDES, 0);
	BView* middle = new BView(BRect(10, 10, 90, 90), "middle", B_FOLLOW_ALL_SIDES, 0);
	FrameRecorder* inner = new FrameRecorder(BRect(5, 5, 20, 20), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	FrameRecorder* stretched = new FrameRecorder(BRect(0, 0, 80, 10),
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	parent.AddChild(middle);
	middle->AddChild(inner);
	middle->AddChild(stretched);

	parent.ResizeBy(30, 10);
	// The middle view takes the full growth of 30 and 10 and passes it on. The inner one follows
	// right and bottom, so it shifts from (5, 5) to (35, 15) at the same size: one move, no
	// resize. The stretched one widens from 80 to 110.
	EXPECT_EQ(middle->Frame(), BRect(10, 10, 120, 100));
	EXPECT_EQ(inner->Frame(), BRect(35, 15, 50, 30));
	EXPECT_EQ(inner->moves, 1);
	EXPECT_EQ(inner->resizes, 0);
	EXPECT_EQ(stretched->resizes, 1);
	EXPECT_FLOAT_EQ(stretched->lastWidth, 110);
	// Two views carry this name; the search goes below the middle view and returns the one added
	// first.
	EXPECT_EQ(parent.FindView("recorder"), inner);
}

TEST(ResizingTest, WindowResizeMovesItsRootViewsByTheirModes)
{
	BWindow* window = new BWindow(BRect(10, 40, 320, 200), "Resized", B_TITLED_WINDOW, 0);
	ASSERT_TRUE(window->Lock());
	BBox* box = new BBox(window->Bounds(), "background", B_FOLLOW_ALL_SIDES);
	window->AddChild(box);
	BView* corner = new BView(BRect(196, 125, 298, 148), "corner", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
		0);
	box->AddChild(corner);

	// The window was 310 by 160, so both directions grow by 90, and the corner view moves from
	// (196, 125) to (286, 215).
	window->ResizeTo(400, 250);
	EXPECT_EQ(window->Frame(), BRect(10, 40, 410, 290));
	EXPECT_EQ(box->Frame(), BRect(0, 0, 400, 250));
	EXPECT_EQ(corner->Frame(), BRect(286, 215, 388, 238));
	// Adds up the offsets on the way to the screen: 10 + 0 + 286 = 296 and 40 + 0 + 215 = 255.
	EXPECT_EQ(corner->ConvertToScreen(BPoint(0, 0)), BPoint(296, 255));
	EXPECT_EQ(window->FindView("corner"), corner);
	// A view added directly to the window reports no parent, although it is attached.
	EXPECT_EQ(box->Parent(), nullptr);
	EXPECT_EQ(corner->Parent(), box);
	EXPECT_EQ(corner->Window(), window);
	// Quit needs the lock taken above and ends the window, so none of these pointers may be used
	// after it.
	window->Quit();
}

}  // namespace
