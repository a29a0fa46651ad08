/*
 * Drives a BSlider through the headless display and checks its value, the text shown for it and
 * the messages its window receives. The fixture puts one slider, from 1 to 100 and set to 10, in a
 * recording window that is also its target. The driver then plays the user, by moves or keys, and
 * Sync comes before results are read, so that the input has been handled. Direct calls on the
 * slider are made with the window locked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <Box.h>
#include <HeadlessDriver.h>
#include <InterfaceDefs.h>
#include <RecordingWindow.h>
#include <Slider.h>

using BPrivate::HeadlessDriver;
using BPrivate::WindowSnapshot;

namespace {

// kSettled is the slider's own message, sent when a move ends; kModified is its modification
// message, sent for changes on the way.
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

	// The returned pointer refers to fText, so the text outlives the call but is replaced by the
	// next one. The member is mutable because this method is const.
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

	// Gives the text the display holds, not the slider's own, so call Sync first. A missing view
	// gives an empty string, which no expected text matches.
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

	// Settling on 40, the last tracked position, changes no value, so there is no fourth
	// kModified. It still reports kSettled, because the move began at 10.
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
	ASSERT_EQ(driver.TrackSliderValue(id, "Slider", 50), B_OK);
	// 10 is the value set in SetUp, where this move began; the trip to 50 and back leaves nothing
	// to report as settled.
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 10), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	EXPECT_EQ(window->Count(kSettled), 0);

	// A settled change without a move before it reports at once.
	ASSERT_EQ(driver.SetSliderValue(id, "Slider", 60), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	EXPECT_EQ(window->Count(kSettled), 1);
	EXPECT_EQ(ValueText(), "at 60");
}

TEST_F(SliderTest, ItsKeysStepByTheKeyIncrementWithinTheLimits)
{
	struct Case {
		int32 increment;
		int32 from;
		char key;
		int32 to;
	};
	// The slider runs from 1 to 100; a page is ten key steps.
	const Case cases[] = {
		{60, 10, B_RIGHT_ARROW, 70},
		{60, 10, B_UP_ARROW, 70},
		{60, 70, B_LEFT_ARROW, 10},
		{60, 70, B_DOWN_ARROW, 10},
		{60, 50, B_RIGHT_ARROW, 100},
		{60, 50, B_LEFT_ARROW, 1},
		{60, 100, B_RIGHT_ARROW, 100},
		{60, 1, B_DOWN_ARROW, 1},
		{5, 10, B_PAGE_UP, 60},
		{5, 60, B_PAGE_DOWN, 10},
		{60, 50, B_PAGE_UP, 100},
		{60, 50, B_HOME, 1},
		{60, 50, B_END, 100},
		{1, 10, B_RIGHT_ARROW, 11},
		{0, 10, B_RIGHT_ARROW, 11},
		{-5, 10, B_LEFT_ARROW, 9},
		{INT32_MAX, 50, B_PAGE_DOWN, 1},
		{INT32_MAX, 50, B_RIGHT_ARROW, 100},
		{60, 10, 'x', 10},
	};
	// Results are held within the limits: 50 + 60 stops at 100 and 50 - 60 at 1. A page with
	// increment 5 moves 50, from 10 to 60. Increments of 0 and -5 step by 1.
	for (const Case& c : cases) {
		SCOPED_TRACE("increment " + std::to_string(c.increment) + " from " + std::to_string(c.from)
			+ ", key " + std::to_string(c.key));
		ASSERT_TRUE(window->Lock());
		slider->SetKeyIncrementValue(c.increment);
		slider->SetValue(c.from);
		window->Unlock();
		// The window lives through all the rows and its counts keep growing, so each row compares
		// against the counts from just before its key.
		int32 settled = window->Count(kSettled);
		int32 modified = window->Count(kModified);

		const char key[] = {c.key, '\0'};
		ASSERT_EQ(driver.PressKeyOn(id, "Slider", key), B_OK);
		ASSERT_EQ(driver.Sync(id), B_OK);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(slider->Value(), c.to);
		window->Unlock();
		// A key is a whole move: one message, none when the value stayed.
		int32 messages = c.to != c.from ? 1 : 0;
		EXPECT_EQ(window->Count(kSettled) - settled, messages);
		EXPECT_EQ(window->Count(kModified) - modified, messages);
		EXPECT_EQ(ValueText(), "at " + std::to_string(c.to));
	}
}

TEST_F(SliderTest, TheDisplayIsToldWhatTheKeysStepBy)
{
	struct Case {
		int32 increment, keyStep, pageStep;
	};
	const Case cases[] = {
		{60, 60, 600},
		{1, 1, 10},
		{0, 1, 10},
		{-3, 1, 10},
		{INT32_MAX, INT32_MAX, INT32_MAX},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.increment);
		ASSERT_TRUE(window->Lock());
		slider->SetKeyIncrementValue(c.increment);
		// The getter returns the increment as it was set, even -3, while the display is told the
		// usable step of 1. The page step stays at INT32_MAX where ten times the increment would
		// overflow.
		EXPECT_EQ(slider->KeyIncrementValue(), c.increment);
		window->Unlock();
		ASSERT_EQ(driver.Sync(id), B_OK);
		BPrivate::ViewSnapshot shown;
		ASSERT_TRUE(driver.FindControl(id, "Slider", &shown));
		EXPECT_EQ(shown.keyIncrement, c.keyStep);
		EXPECT_EQ(shown.pageIncrement, c.pageStep);
	}
}

TEST_F(SliderTest, ADisabledSliderTakesNoKey)
{
	ASSERT_TRUE(window->Lock());
	slider->SetKeyIncrementValue(60);
	slider->SetEnabled(false);
	window->Unlock();
	const char right[] = {static_cast<char>(B_RIGHT_ARROW), '\0'};
	ASSERT_EQ(driver.PressKeyOn(id, "Slider", right), B_OK);
	ASSERT_EQ(driver.Sync(id), B_OK);
	ASSERT_TRUE(window->Lock());
	// Still the value from SetUp; a key that was taken would have moved it to 70.
	EXPECT_EQ(slider->Value(), 10);
	window->Unlock();
	EXPECT_EQ(window->Count(kSettled), 0);
}
