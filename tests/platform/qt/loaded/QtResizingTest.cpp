// A window laid out as the settings window is: resizing the real Qt window
// moves and stretches the widgets as the model's resizing modes say, within
// the size limits.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

#include <Box.h>
#include <Button.h>
#include <ListView.h>
#include <RecordingWindow.h>
#include <ScrollView.h>
#include <Slider.h>
#include <Window.h>

#include <DisplayConnection.h>

#include "QtTestDriver.h"

namespace {

const char kTitle[] = "Resizable layout";

// Client size in pixels for a model size: edge pixels count.
QSize
pixels(float width, float height)
{
	return QSize(static_cast<int>(width) + 1, static_cast<int>(height) + 1);
}

QRect
pixel_rect(BRect frame)
{
	return QRect(static_cast<int>(frame.left), static_cast<int>(frame.top),
		static_cast<int>(frame.Width()) + 1, static_cast<int>(frame.Height()) + 1);
}

class LayoutWindow : public BWindow {
public:
	LayoutWindow() :
		BWindow(BRect(10, 40, 320, 200), kTitle, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
			B_NOT_ZOOMABLE)
	{
		Lock();
		SetSizeLimits(300, 630, 160, 400);
		BBox* background = new BBox(Bounds(), "background", B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW | B_FRAME_EVENTS, B_PLAIN_BORDER);
		AddChild(background);
		BListView* list = new BListView(BRect(8, 8, 170, 104), "HostList", B_SINGLE_SELECTION_LIST,
			B_FOLLOW_ALL_SIDES);
		background->AddChild(new BScrollView("HostScroller", list, B_FOLLOW_ALL_SIDES, B_WILL_DRAW,
			false, true, B_FANCY_BORDER));
		background->AddChild(new BButton(BRect(192, 8, 302, 31), "BtnAddHost", "Add Host",
			new BMessage('ADDH'), B_FOLLOW_RIGHT | B_FOLLOW_TOP));
		background->AddChild(new BButton(BRect(196, 125, 298, 148), "BtnClose", "Close",
			new BMessage('CLOS'), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM));
		background->AddChild(new BSlider(BRect(8, 108, 188, 152), "SldDelay", "Update Frequency",
			new BMessage('SLDD'), 1, 2800, B_BLOCK_THUMB, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM));
		Unlock();
	}
};

}  // namespace

TEST(QtResizing, TheControlsFollowTheirResizingModes)
{
	QtTestDriver qt;
	BWindow* window = new LayoutWindow;
	window->Show();
	uint32 id = qt.WaitForWindow(kTitle);
	ASSERT_NE(id, 0u);

	struct {
		QSize requested;      // what the user drags the window to
		float width, height;  // the model size it becomes
	} sizes[] = {
		{pixels(400, 260), 400, 260},
		{pixels(310, 160), 310, 160},
		{QSize(2000, 2000), 630, 400},  // held by the size limits
		{QSize(10, 10), 300, 160},
	};
	for (const auto& size : sizes) {
		ASSERT_TRUE(qt.OnQt([&] { QtTestDriver::ShownWindow(kTitle)->resize(size.requested); }));
		ASSERT_TRUE(qt.Sync(id));
		float dx = size.width - 310;
		float dy = size.height - 160;
		SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
		ASSERT_TRUE(qt.OnQt([&] {
			QWidget* shown = QtTestDriver::ShownWindow(kTitle);
			EXPECT_EQ(shown->size(), pixels(size.width, size.height));
			EXPECT_EQ(shown->findChild<QWidget*>("BtnAddHost")->geometry(),
				pixel_rect(BRect(192 + dx, 8, 302 + dx, 31)));
			EXPECT_EQ(shown->findChild<QWidget*>("BtnClose")->geometry(),
				pixel_rect(BRect(196 + dx, 125 + dy, 298 + dx, 148 + dy)));
			EXPECT_EQ(shown->findChild<QWidget*>("SldDelay")->geometry(),
				pixel_rect(BRect(8, 108 + dy, 188 + dx, 152 + dy)));
			// The list fills the scroll view, which grows with the window.
			EXPECT_EQ(shown->findChild<QListWidget*>("HostList")->geometry(),
				pixel_rect(BRect(6, 6, 186 + dx, 106 + dy)));
		}));
		ASSERT_TRUE(window->Lock());
		BRect frame = window->Frame();
		window->Unlock();
		EXPECT_EQ(frame.Width(), size.width);
		EXPECT_EQ(frame.Height(), size.height);
	}
	quit_looper(window);
}
