/*
 * Moves a slider through the headless driver and counts the messages that reach its window.
 * Tracking calls stand for positions during a move, setting calls for the position where it
 * settles. Each test syncs with the window before it reads counts or the shown text.
 */
#include <gtest/gtest.h>

#include <string>

#include <Box.h>
#include <HeadlessDriver.h>
#include <RecordingWindow.h>
#include <Slider.h>

using BPrivate::HeadlessDriver;
using BPrivate::WindowSnapshot;

namespace {

const uint32 kSettled = 'SETL';
const uint32 kModified = 'MODF';

// Tells its value as words of its own, so that the test sees what the
// display would show.
class WordySlider : public BSlider {
public:
	WordySlider() :
		BSlider(BRect(10, 10, 190, 50), "Slider", "Delay", new BMessage(kSettled), 1, 100)
	{
	}

	// The returned pointer refers to the member string, so it holds only until the next call; the
	// member is mutable because this method is const.
	const char* UpdateText() const override
	{
		fText = "at " + std::to_string(Value());
		return fText.c_str();
	}

private:
	mutable std::string fText;
};

class SliderTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(driver.InitCheck(), B_OK);
		window = new RecordingWindow("Slider window", BRect(50, 60, 250, 160));
		// The slider gets its target and its starting value of 10 under the window's lock and
		// before the window is shown. Both tests measure their moves from that 10.
		window->Lock();
		slider = new WordySlider();
		slider->SetModificationMessage(new BMessage(kModified));
		window->AddChild(slider);
		slider->SetTarget(window);
		slider->SetValue(10);
		window->Unlock();
		window->Show();
		WindowSnapshot snapshot;
		ASSERT_TRUE(driver.WaitForWindow("Slider window", &snapshot));
		id = snapshot.id;
	}
	void TearDown() override { quit_looper(window); }

	// Takes a new snapshot on each call. A view that is not found gives an empty text, so the
	// comparison in the test fails instead of a null pointer being read.
	std::string ValueText()
	{
		WindowSnapshot snapshot;
		EXPECT_TRUE(driver.GetWindow(id, &snapshot));
		const BPrivate::ViewSnapshot* view = snapshot.FindView("Slider");
		return view != nullptr ? view->valueText : "";
	}

	HeadlessDriver driver;
	RecordingWindow* window = nullptr;
	WordySlider* slider = nullptr;
	uint32 id = 0;
};

}  // namespace

TEST_F(SliderTest, AMoveFollowsEachPositionAndReportsOnceWhenItSettles)
{
	for (int32 value : {20, 30, 40}) {
		ASSERT_EQ(driver.TrackSliderValue(id, "Slider", value), B_OK);
		ASSERT_EQ(driver.Sync(id), B_OK);
		EXPECT_EQ(ValueText(), "at " + std::to_string(value));
	}
	EXPECT_EQ(window->Count(kSettled), 0);
	EXPECT_EQ(window->Count(kModified), 3);

	// 40 is also the last tracked position, yet the message is still due: what counts is the
	// change from 10, where the move began.
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 40), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	EXPECT_EQ(window->Count(kSettled), 1);
	EXPECT_EQ(window->Count(kModified), 3);
	EXPECT_EQ(window->LastMessage().what, kSettled);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(slider->Value(), 40);
	window->Unlock();
}

TEST_F(SliderTest, AMoveBackToWhereItBeganReportsNothing)
{
	// The value goes from 10 to 50 and back to 10, so there is no net change to report.
	ASSERT_EQ(driver.TrackSliderValue(id, "Slider", 50), B_OK);
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 10), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	EXPECT_EQ(window->Count(kSettled), 0);

	// A settled change without a move before it reports at once.
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 60), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	EXPECT_EQ(window->Count(kSettled), 1);
	EXPECT_EQ(ValueText(), "at 60");
}
