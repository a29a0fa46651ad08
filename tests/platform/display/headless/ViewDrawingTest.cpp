/*
 * Checks the pixels a headless driver paints when views draw bitmaps and filled rectangles. The
 * test puts two views in a locked window, shows it, waits for it by title, syncs, and only then
 * fetches the snapshot whose pixels it reads. The views and the test share kViewColor, so a pixel
 * still in that colour is one that drawing left alone.
 */
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <HeadlessDriver.h>
#include <RecordingWindow.h>
#include <View.h>

using BPrivate::HeadlessDriver;
using BPrivate::ViewSnapshot;
using BPrivate::WindowSnapshot;

namespace {

const rgb_color kViewColor = {0, 200, 0, 255};

// Draws a two-pixel colour-mapped bitmap, an opaque index then the
// transparent one, once over and once copied.
class IconView : public BView {
public:
	IconView() :
		BView(BRect(0, 0, 15, 15), "Icon", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
		fBitmap(BRect(0, 0, 1, 0), B_CMAP8)
	{
		SetViewColor(kViewColor);
		uint8* bits = static_cast<uint8*>(fBitmap.Bits());
		bits[0] = 0;
		bits[1] = B_TRANSPARENT_MAGIC_CMAP8;
	}

	void Draw(BRect) override
	{
		SetDrawingMode(B_OP_OVER);
		MovePenTo(2, 1);
		// With no point given, the bitmap lands at the pen and covers pixels (2, 1) and (3, 1).
		DrawBitmap(&fBitmap);
		SetDrawingMode(B_OP_COPY);
		DrawBitmap(&fBitmap, BPoint(2, 3));
	}

private:
	BBitmap fBitmap;
};

// Fills one row of pixels with the high colour, one with the low colour.
class PatternView : public BView {
public:
	PatternView() : BView(BRect(20, 0, 23, 3), "Pattern", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
		SetViewColor(kViewColor);
	}

	void Draw(BRect) override
	{
		SetHighColor(make_color(255, 0, 0));
		SetLowColor(make_color(0, 0, 255));
		FillRect(BRect(0, 0, 3, 0), B_SOLID_HIGH);
		FillRect(BRect(0, 1, 3, 1), B_SOLID_LOW);
	}
};

rgb_color
pixel(const ViewSnapshot& view, int x, int y)
{
	// Rows follow each other without padding, four bytes to a pixel, blue first, so p[2] is red.
	// In an image 16 pixels wide, (2, 1) starts at byte (1 * 16 + 2) * 4 = 72.
	const uint8* p = &view.image->rgba[(static_cast<size_t>(y) * view.image->width + x) * 4];
	return make_color(p[2], p[1], p[0], p[3]);
}

TEST(ViewDrawingTest, BitmapsDrawAtThePenInTheDrawingMode)
{
	HeadlessDriver driver;
	ASSERT_EQ(driver.InitCheck(), B_OK);
	RecordingWindow* window = new RecordingWindow("Drawing");
	window->Lock();
	window->AddChild(new IconView);
	window->AddChild(new PatternView);
	window->Unlock();
	window->Show();
	WindowSnapshot shown;
	ASSERT_TRUE(driver.WaitForWindow("Drawing", &shown));
	ASSERT_EQ(driver.Sync(shown.id), B_OK);
	// Fetched again because the snapshot from the wait may be older than the drawing.
	ASSERT_TRUE(driver.GetWindow(shown.id, &shown));
	const ViewSnapshot* icon = shown.FindView("Icon");
	ASSERT_NE(icon, nullptr);
	ASSERT_NE(icon->image, nullptr);

	rgb_color opaque = pixel(*icon, 2, 1);
	EXPECT_NE(opaque, kViewColor);
	EXPECT_EQ(pixel(*icon, 3, 1), kViewColor);  // over: transparent kept
	EXPECT_EQ(pixel(*icon, 2, 3), opaque);      // copy: same opaque pixel
	EXPECT_NE(pixel(*icon, 3, 3), kViewColor);  // copy: transparent written
	EXPECT_EQ(pixel(*icon, 0, 0), kViewColor);

	const ViewSnapshot* pattern = shown.FindView("Pattern");
	ASSERT_NE(pattern, nullptr);
	ASSERT_NE(pattern->image, nullptr);
	EXPECT_EQ(pixel(*pattern, 1, 0), make_color(255, 0, 0));
	EXPECT_EQ(pixel(*pattern, 1, 1), make_color(0, 0, 255));
	EXPECT_EQ(pixel(*pattern, 1, 2), kViewColor);
	quit_looper(window);
}

}  // namespace
