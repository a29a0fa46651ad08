// The update thread: its passes over the host list, its sleeps (observed on
// the manual clock, never waited for), the wake-up by the slider, and what
// changes to the list during an exchange do. Exchanges run against the
// reference service; a reply it holds back keeps an exchange in progress.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <Application.h>
#include <ListView.h>
#include <Slider.h>

#include "ApplicationThread.h"
#include "Eventually.h"
#include "SettingsWindowHarness.h"
#include "StdoutCapture.h"
#include "UpdateHost.h"

namespace {

const bigtime_t kMinute = 60000000LL;
const StoredHost kA = NamedHost("alpha");
const StoredHost kB = NamedHost("beta");
const std::vector<ServiceFault> kStallUpdates = {{"stall", "/update.php"}};
// Held updates are answered as the service stops: the exchange that one
// held ends with the update made, so no retry follows it.
const std::vector<ServiceFault> kHoldUpdates = {{"hold", "/update.php"}};
const std::vector<StoredHost> kAccounts = {kA, kB, NamedHost("gamma"), NamedHost("delta")};
// Gateway hosts, whose exchange begins with the echo: cut off, they fail for
// a passing reason without an update request, while the other hosts' go on.
const StoredHost kGatewayA = NamedHost("alpha", false, true);
const StoredHost kGatewayC = NamedHost("gamma", false, true);
const std::vector<ServiceFault> kCutEchoes = {{"close", "/ip.php"}};

std::string
Name(const StoredHost& host)
{
	return RowOf(host);
}

class UpdateSchedulerTest : public SettingsWindowTestBase {
protected:
	void OpenWith(const std::vector<StoredHost>& hosts, int32 delay = 60,
		std::vector<ServiceFault> faults = {})
	{
		harness.Accept(kAccounts, "1", faults);
		harness.WriteSettings({hosts, std::nullopt, delay});
		harness.Open();
	}

	// Gives every listed host a minute's time limit (the exchange outlasts
	// every wait of a test), under the window's lock, which guards them.
	void LengthenTimeLimits()
	{
		ASSERT_TRUE(harness.window->Lock());
		BListView* list = dynamic_cast<BListView*>(harness.window->FindView("HostList"));
		ASSERT_NE(list, nullptr);
		for (int32 index = 0; index < list->CountItems(); index++)
			static_cast<UpdateHost*>(list->ItemAt(index))->setTimeout(600);
		harness.window->Unlock();
	}

	// Opens the window on the hosts; after their first pass, gives them long
	// time limits and a service that stalls every update, then wakes the
	// thread: its second pass is held in the first host's exchange until the
	// test restarts the service.
	void BlockAnExchange(const std::vector<StoredHost>& hosts)
	{
		OpenWith(hosts);
		ASSERT_TRUE(harness.WaitForSleep(1));
		LengthenTimeLimits();
		harness.RestartService(kAccounts, kHoldUpdates);
		MoveSlider(61);
		ASSERT_TRUE(harness.WaitForUpdates(hosts.size() + 1));
	}

	void MoveSlider(int32 value)
	{
		ASSERT_EQ(harness.driver.SetSliderValue(harness.windowId, "SldDelay", value), B_OK);
		ASSERT_EQ(harness.driver.Sync(harness.windowId), B_OK);
	}

	// Saves host `row` in the editor as it is: the window queues it for an
	// update of its own.
	void SaveHost(int32 row)
	{
		harness.Select(row);
		harness.ClickAndSync("BtnEditHost");
		harness.FinishEditor(harness.WaitForEditor(), {}, false, false, true);
	}

	size_t CountEchoes() const
	{
		size_t echoes = 0;
		for (const LoggedRequest& request : harness.service->Requests())
			echoes += request.path == "/ip.php" ? 1 : 0;
		return echoes;
	}

	// The deadline of sleep `number`, in minutes after the first pass.
	bigtime_t SleepDeadlineInMinutes(int32 number) const
	{
		std::vector<BPrivate::ManualClock::SleepRequest> sleeps = harness.clock.SleepRequests(
			harness.updateThread);
		if (number < 1 || number > static_cast<int32>(sleeps.size()))
			return -1;
		const bigtime_t passEnd = sleeps[0].deadline - sleeps[0].duration;
		return (sleeps[static_cast<size_t>(number - 1)].deadline - passEnd) / kMinute;
	}

	// A wake-up left behind would end the sleep in progress at once, so no
	// further sleep may begin within a bound far above that.
	bool NoFurtherSleepAfter(int32 count)
	{
		return !eventually(
				   [&] { return harness.clock.CountSleepRequests(harness.updateThread) > count; },
				   std::chrono::milliseconds(500))
			&& harness.clock.IsSleeping(harness.updateThread);
	}
};

}  // namespace

TEST_F(UpdateSchedulerTest, FirstPassUpdatesEveryHostBeforeAnySleep)
{
	OpenWith({kA, kB, NamedHost("gamma")});
	ASSERT_TRUE(harness.WaitForSleep(1));
	EXPECT_EQ(harness.UpdatedHosts(),
		(std::vector<std::string>{Name(kA), Name(kB), "gamma.zephly.example"}));
	EXPECT_EQ(harness.clock.CountSleepRequests(harness.updateThread), 1);
}

TEST_F(UpdateSchedulerTest, SleepLastsTheSliderValueInMinutes)
{
	struct Case {
		std::optional<int32> stored;
		int32 slider;
		bigtime_t sleep;
	};
	const Case cases[] = {
		{1, 1, 60000000LL},
		{36, 36, 2160000000LL},
		{60, 60, 3600000000LL},
		{2800, 2800, 168000000000LL},
		{0, 1, 60000000LL},
		{std::nullopt, 1, 60000000LL},
		{5000, 2800, 168000000000LL},
		{-7, 1, 60000000LL},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("no delay"));
		harness.WriteSettings({{}, std::nullopt, c.stored});
		harness.Open();
		EXPECT_EQ(harness.Shown().FindView("SldDelay")->value, c.slider);
		ASSERT_TRUE(harness.WaitForSleep(1));
		EXPECT_EQ(harness.SleepRequested(1), c.sleep);
		harness.Close();
	}
}

TEST_F(UpdateSchedulerTest, SliderMoveEndsTheSleepAndTheNewValueGovernsTheNext)
{
	OpenWith({kA});
	ASSERT_TRUE(harness.WaitForSleep(1));
	ASSERT_EQ(harness.Updates().size(), 1u);

	MoveSlider(36);
	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.UpdatedHosts(), (std::vector<std::string>{Name(kA), Name(kA)}));
	EXPECT_EQ(harness.SleepRequested(2), 36 * kMinute);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(harness.ReadSettings()), 36);

	MoveSlider(90);
	ASSERT_TRUE(harness.WaitForSleep(3));
	EXPECT_EQ(harness.Updates().size(), 3u);
	EXPECT_EQ(harness.SleepRequested(3), 90 * kMinute);

	// A sleep that runs out on its own starts the next pass too.
	harness.clock.Advance(90 * kMinute);
	ASSERT_TRUE(harness.WaitForSleep(4));
	EXPECT_EQ(harness.Updates().size(), 4u);
}

TEST_F(UpdateSchedulerTest, SliderMovesDuringAPassLeaveNothingBehind)
{
	BlockAnExchange({kA});
	MoveSlider(10);
	MoveSlider(20);
	MoveSlider(30);
	harness.RestartService(kAccounts);

	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.SleepRequested(2), 30 * kMinute);
	// A wake-up left behind would end this sleep at once; watch for a while.
	EXPECT_FALSE(
		eventually([&] { return harness.clock.CountSleepRequests(harness.updateThread) > 2; },
			std::chrono::seconds(1)));
	EXPECT_EQ(harness.Updates().size(), 2u);
	EXPECT_TRUE(harness.clock.IsSleeping(harness.updateThread));
}

// Each wake-up (the slider, a new machine address, a saved host) in each
// state of the thread between two sleeps: asleep, updating a saved host
// alone, or in a pass. Two hosts, a first pass done, the slider at 60; the
// sleep and the lone exchange come ten minutes into the first sleep, so
// that a sleep going on to the old deadline lasts 50 minutes. The pass is
// the one a move to 61 started at once.
TEST_F(UpdateSchedulerTest, EveryWakeUpInEveryStateLeavesWhatItShould)
{
	enum class During { kSleep, kLoneExchange, kPass };
	enum class Wake { kSlider, kAddress, kSavedHost };
	struct Case {
		const char* label;
		During during;
		Wake wake;
		// What the service sees after the state was reached ("a" for alpha,
		// "b" for beta), and the length of the next sleep.
		std::vector<std::string> updated;
		int32 nextSleepMinutes;
	};
	const std::string a = Name(kA);
	const std::string b = Name(kB);
	const Case cases[] = {
		{"slider while asleep", During::kSleep, Wake::kSlider, {a, b}, 36},
		{"address while asleep", During::kSleep, Wake::kAddress, {a, b}, 60},
		{"saved host while asleep", During::kSleep, Wake::kSavedHost, {a}, 50},
		// The lone exchange ends, then a pass starts at once.
		{"slider during a lone exchange", During::kLoneExchange, Wake::kSlider, {b, a, b}, 36},
		{"address during a lone exchange", During::kLoneExchange, Wake::kAddress, {b, a, b}, 60},
		{"saved host during a lone exchange", During::kLoneExchange, Wake::kSavedHost, {b, a}, 50},
		// The pass goes on; the slider leaves nothing behind, and the value
		// read after the pass lasts in full.
		{"slider during a pass", During::kPass, Wake::kSlider, {a, b}, 36},
		{"address during a pass", During::kPass, Wake::kAddress, {a, b, a, b}, 61},
		{"saved host during its exchange in a pass", During::kPass, Wake::kSavedHost, {a, b, a},
			61},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.label);
		OpenWith({kA, kB});
		ASSERT_TRUE(harness.WaitForSleep(1));
		const size_t earlier = harness.UpdatedHosts().size();
		bool stalled = entry.during != During::kSleep;
		if (stalled) {
			LengthenTimeLimits();
			harness.RestartService(kAccounts, kHoldUpdates);
		}
		switch (entry.during) {
			case During::kSleep:
				harness.clock.Advance(10 * kMinute);
				break;
			case During::kLoneExchange:
				harness.clock.Advance(10 * kMinute);
				SaveHost(1);
				break;
			case During::kPass:
				MoveSlider(61);
				break;
		}
		if (stalled) {
			ASSERT_TRUE(harness.WaitForUpdates(earlier + 1));
		}

		switch (entry.wake) {
			case Wake::kSlider:
				MoveSlider(36);
				break;
			case Wake::kAddress:
				harness.window->AddressChanged();
				break;
			case Wake::kSavedHost:
				SaveHost(0);
				break;
		}
		if (stalled)
			harness.RestartService(kAccounts);

		ASSERT_TRUE(harness.WaitForSleep(2));
		std::vector<std::string> all = harness.UpdatedHosts();
		EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(earlier), all.end()),
			entry.updated);
		EXPECT_EQ(harness.SleepRequested(2), entry.nextSleepMinutes * kMinute);
		EXPECT_TRUE(NoFurtherSleepAfter(2));
		harness.Close();
	}
}

// Wake-ups that all come before the thread can act on the first count as
// one pass; here the window is held locked while they come, as its own
// handlers would hold it.
TEST_F(UpdateSchedulerTest, SeveralWakeUpsDuringOneSleepBringOnePass)
{
	OpenWith({kA, kB});
	ASSERT_TRUE(harness.WaitForSleep(1));
	ASSERT_TRUE(harness.window->Lock());
	BSlider* slider = dynamic_cast<BSlider*>(harness.window->FindView("SldDelay"));
	ASSERT_NE(slider, nullptr);
	slider->SetValue(20);
	harness.window->DelayChanged();
	harness.window->AddressChanged();
	slider->SetValue(30);
	harness.window->DelayChanged();
	harness.window->Unlock();

	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.UpdatedHosts(),
		(std::vector<std::string>{Name(kA), Name(kB), Name(kA), Name(kB)}));
	EXPECT_EQ(harness.SleepRequested(2), 30 * kMinute);
	EXPECT_TRUE(NoFurtherSleepAfter(2));

	// The next move ends the next sleep again.
	MoveSlider(40);
	ASSERT_TRUE(harness.WaitForSleep(3));
	EXPECT_EQ(harness.Updates().size(), 6u);
	EXPECT_EQ(harness.SleepRequested(3), 40 * kMinute);
}

TEST_F(UpdateSchedulerTest, HostAddedDuringAPassIsUpdatedInThatPass)
{
	BlockAnExchange({kA});
	harness.ClickAndSync("BtnAddHost");
	harness.FinishEditor(harness.WaitForEditor(), kB, false, false, true);
	harness.RestartService(kAccounts);

	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.UpdatedHosts(), (std::vector<std::string>{Name(kA), Name(kA), Name(kB)}));
}

TEST_F(UpdateSchedulerTest, HostEditedDuringItsExchangeIsSentAgainWithTheNewValuesAfterThePass)
{
	BlockAnExchange({kA});
	harness.Select(0);
	harness.ClickAndSync("BtnEditHost");
	harness.FinishEditor(harness.WaitForEditor(), {"", "", "renamed", "", "", false, false}, false,
		false, true);
	harness.RestartService(kAccounts);

	// The pass sent the copy it had; the saved host follows alone, and the
	// sleep after it still ends a full interval after the pass.
	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.UpdatedHosts(),
		(std::vector<std::string>{Name(kA), Name(kA), "renamed.zephly.example"}));
	EXPECT_EQ(harness.SleepRequested(2), 61 * kMinute);
}

TEST_F(UpdateSchedulerTest, HostRemovedDuringItsExchangeIsNotUpdatedAgain)
{
	BlockAnExchange({kA, kB});
	harness.Select(0);
	harness.ClickAndSync("BtnRemHost");
	harness.RestartService(kAccounts);

	// The host that moved into the index the pass had reached waits for the
	// next pass.
	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.UpdatedHosts(), (std::vector<std::string>{Name(kA), Name(kB), Name(kA)}));
	MoveSlider(62);
	ASSERT_TRUE(harness.WaitForSleep(3));
	EXPECT_EQ(harness.UpdatedHosts(),
		(std::vector<std::string>{Name(kA), Name(kB), Name(kA), Name(kB)}));
}

TEST_F(UpdateSchedulerTest, FailingExchangeDoesNotEndThePass)
{
	StoredHost unknown = NamedHost("unknown");
	StoredHost refused = kB;
	refused.password = "wrong";
	OpenWith({unknown, refused, kA});
	ASSERT_TRUE(harness.WaitForSleep(1));
	EXPECT_EQ(harness.UpdatedHosts(),
		(std::vector<std::string>{Name(unknown), Name(kB), Name(kA)}));
}

TEST_F(UpdateSchedulerTest, ProxyTurnedOnSendsToPort8254AtOnce)
{
	OpenWith({kA});
	ASSERT_TRUE(harness.WaitForSleep(1));
	harness.Select(0);
	harness.ClickAndSync("BtnEditHost");
	harness.FinishEditor(harness.WaitForEditor(), {}, true, false, true);
	EXPECT_TRUE(harness.StoredHosts().at(0).proxy);

	ASSERT_TRUE(harness.WaitForSleep(2));
	std::vector<SeenUpdate> updates = harness.Updates();
	ASSERT_EQ(updates.size(), 2u);
	EXPECT_EQ(updates[0].port, 80);
	EXPECT_EQ(updates[1].port, 8254);
}

TEST_F(UpdateSchedulerTest, SavedHostIsUpdatedAloneOnceAndThePassesKeepTheirTime)
{
	struct Case {
		const char* label;
		bool add;
		std::string saved;
	};
	const Case cases[] = {
		{"added", true, "gamma.zephly.example"},
		{"edited", false, "renamed.zephly.example"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.label);
		// The service lives on across the cases: only its new lines count.
		const size_t earlier = harness.UpdatedHosts().size();
		auto updatedHosts = [&] {
			std::vector<std::string> all = harness.UpdatedHosts();
			return std::vector<std::string>(all.begin() + static_cast<long>(earlier), all.end());
		};
		OpenWith({kA, kB});
		ASSERT_TRUE(harness.WaitForSleep(1));
		const bigtime_t due = harness.clock.SleepRequests(harness.updateThread)[0].deadline;
		harness.clock.Advance(10 * kMinute);
		if (entry.add) {
			harness.ClickAndSync("BtnAddHost");
			harness.FinishEditor(harness.WaitForEditor(), NamedHost("gamma"), false, false, true);
		} else {
			harness.Select(1);
			harness.ClickAndSync("BtnEditHost");
			harness.FinishEditor(harness.WaitForEditor(), {"", "", "renamed", "", "", false, false},
				false, false, true);
		}

		// Only the saved host, once; then the same sleep goes on.
		ASSERT_TRUE(harness.WaitForSleep(2));
		EXPECT_EQ(updatedHosts(), (std::vector<std::string>{Name(kA), Name(kB), entry.saved}));
		EXPECT_EQ(harness.clock.SleepRequests(harness.updateThread)[1].deadline, due);

		harness.clock.Advance(due - harness.clock.Now());
		ASSERT_TRUE(harness.WaitForSleep(3));
		std::vector<std::string> passes = {Name(kA), Name(kB), entry.saved, Name(kA),
			entry.add ? Name(kB) : entry.saved};
		if (entry.add)
			passes.push_back(entry.saved);
		EXPECT_EQ(updatedHosts(), passes);
		EXPECT_EQ(harness.SleepRequested(3), 60 * kMinute);
		harness.Close();
	}
}

TEST_F(UpdateSchedulerTest, ASleepTheMachineWasSuspendedThroughEndsAtTheResume)
{
	OpenWith({kA});
	ASSERT_TRUE(harness.WaitForSleep(1));
	// A resume after three hours: the clock jumps past the deadline at once.
	harness.clock.Advance(3 * 60 * kMinute);
	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.UpdatedHosts(), (std::vector<std::string>{Name(kA), Name(kA)}));
	EXPECT_EQ(harness.SleepRequested(2), 60 * kMinute);
}

TEST_F(UpdateSchedulerTest, WindowHandlesMessagesWhileAnExchangeIsBlocked)
{
	BlockAnExchange({kA});

	// The window's own loop handles these while the exchange is blocked; the
	// barrier's bound (20 s) is far below the exchange's time limit.
	harness.Select(0);
	MoveSlider(62);
	EXPECT_EQ(harness.Shown().FindView("SldDelay")->value, 62);
	EXPECT_EQ(harness.Updates().size(), 2u);
	EXPECT_EQ(harness.clock.CountSleepRequests(harness.updateThread), 1);

	// Ending the stall ends the exchange; then the thread sleeps again.
	harness.RestartService(kAccounts);
	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(harness.SleepRequested(2), 62 * kMinute);
}

TEST_F(UpdateSchedulerTest, DestroyingTheWindowStopsTheThreadAfterItsExchange)
{
	OpenWith({kA, kB}, 60, kStallUpdates);
	ASSERT_TRUE(harness.WaitForUpdates(1));
	harness.Close();
	EXPECT_LT(find_thread("Update_thread"), 0);
	// The thread ended after the stalled exchange, before the next host.
	EXPECT_EQ(harness.Updates().size(), 1u);

	// And while it sleeps, at once.
	OpenWith({kA});
	ASSERT_TRUE(harness.WaitForSleep(1));
	harness.Close();
	EXPECT_LT(find_thread("Update_thread"), 0);
}

// Two gateway hosts whose echo is cut off and one the service refuses,
// passes every 10 minutes: the two are sent again together after 1, 2 and 4
// minutes, the next try would come after the pass and gives way to it, whose
// time stays; the pass starts the ladder again, and once the service is back
// a retry updates them and the ladder ends. The refused host waits for the
// passes.
TEST_F(UpdateSchedulerTest, AHostOutOfReachIsTriedAgainAfter1Then2Then4MinutesUntilItsPass)
{
	StoredHost refused = kB;
	refused.password = "wrong";
	OpenWith({kGatewayA, refused, kGatewayC}, 10, kCutEchoes);
	struct Step {
		bigtime_t advance;  // minutes the clock moves before the sleep
		size_t echoes;      // every echo so far
		std::vector<std::string> updated;
		bigtime_t deadline;  // of the sleep that follows, in minutes
	};
	const std::vector<std::string> onePass = {Name(kB)};
	const std::vector<std::string> twoPasses = {Name(kB), Name(kB)};
	const Step steps[] = {
		{0, 2, onePass, 1},
		{1, 4, onePass, 3},
		{2, 6, onePass, 7},
		{4, 8, onePass, 10},
		{3, 10, twoPasses, 11},
	};
	int32 sleeps = 0;
	for (const Step& step : steps) {
		SCOPED_TRACE("sleep " + std::to_string(sleeps + 1));
		harness.clock.Advance(step.advance * kMinute);
		ASSERT_TRUE(harness.WaitForSleep(++sleeps));
		EXPECT_EQ(CountEchoes(), step.echoes);
		EXPECT_EQ(harness.UpdatedHosts(), step.updated);
		EXPECT_EQ(SleepDeadlineInMinutes(sleeps), step.deadline);
	}

	// The service is back: both retries print what a pass prints for them.
	harness.Accept(kAccounts);
	std::string printed;
	{
		StdoutCapture output;
		harness.clock.Advance(kMinute);
		ASSERT_TRUE(harness.WaitForSleep(++sleeps));
		printed = output.Finish();
	}
	EXPECT_EQ(harness.UpdatedHosts(),
		(std::vector<std::string>{Name(kB), Name(kB), Name(kA), "gamma.zephly.example"}));
	EXPECT_EQ(printed,
		"Resolved IP address: 127.0.0.1\nUpdate Successful!\n"
		"Resolved IP address: 127.0.0.1\nUpdate Successful!\n");
	EXPECT_EQ(SleepDeadlineInMinutes(sleeps), 20);
	EXPECT_TRUE(NoFurtherSleepAfter(sleeps));
}

// A retry sends the host as the list has it then: an edit since the
// failure is what is sent, and a removed host is not sent at all.
TEST_F(UpdateSchedulerTest, ARetrySendsTheHostAsItIsNowAndNoneForARemovedHost)
{
	struct Case {
		const char* label;
		bool remove;
		std::vector<std::string> updated;
		size_t echoes;
	};
	const Case cases[] = {
		{"edited", false, {Name(kB), "renamed.zephly.example"}, 3},
		{"removed", true, {Name(kB)}, 1},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.label);
		// The service lives on across the cases: only its new lines count.
		const size_t earlierUpdates = harness.UpdatedHosts().size();
		const size_t earlierEchoes = CountEchoes();
		OpenWith({kGatewayA, kB}, 10, kCutEchoes);
		ASSERT_TRUE(harness.WaitForSleep(1));
		harness.Select(0);
		int32 sleeps = 1;
		if (entry.remove) {
			harness.ClickAndSync("BtnRemHost");
		} else {
			// Saved, it is sent alone at once, fails again, and waits a
			// minute from then, as it is.
			harness.ClickAndSync("BtnEditHost");
			harness.FinishEditor(harness.WaitForEditor(), {"", "", "renamed", "", "", false, false},
				false, false, true);
			ASSERT_TRUE(harness.WaitForSleep(++sleeps));
			EXPECT_EQ(SleepDeadlineInMinutes(sleeps), 1);
		}
		harness.Accept(kAccounts);
		harness.clock.Advance(kMinute);
		ASSERT_TRUE(harness.WaitForSleep(++sleeps));
		std::vector<std::string> updated = harness.UpdatedHosts();
		updated.erase(updated.begin(), updated.begin() + static_cast<long>(earlierUpdates));
		EXPECT_EQ(updated, entry.updated);
		EXPECT_EQ(CountEchoes() - earlierEchoes, entry.echoes);
		EXPECT_EQ(SleepDeadlineInMinutes(sleeps), 10);
		harness.Close();
	}
}

// A host without the gateway switch sends this machine's address, here the
// loopback one: one line says it is private, and no other until the address
// it sends changes. A gateway host sends the echo's address, private or not,
// and is never told.
TEST_F(UpdateSchedulerTest, APrivateAddressIsToldOnceUntilTheHostSendsAnother)
{
	ServiceConfig config = SettingsWindowHarness::Config(kAccounts, "1", {});
	config.echoAddress = "10.9.8.7";
	harness.service->Configure(config);
	harness.WriteSettings({{kA, kGatewayC}, std::nullopt, 60});
	const std::string told = Name(kA)
		+ " sent the private address 127.0.0.1, which nobody outside this network can reach: "
		  "behind a router, turn on \"Use NAT (Gateway)\" for it\n";
	struct Step {
		const char* label;
		bool toggleGateway;  // else the slider moves, for another pass
		std::string errors;
	};
	const Step steps[] = {
		{"the first pass", false, told},
		{"a pass with the same address", false, ""},
		{"the gateway's address, which is not told", true, ""},
		{"this machine's address again", true, told},
		{"and a pass after it", false, ""},
	};
	StdoutCapture errors(stderr);
	harness.Open();
	int32 sleeps = 0;
	std::string expected;
	for (const Step& step : steps) {
		SCOPED_TRACE(step.label);
		if (sleeps > 0 && step.toggleGateway) {
			harness.Select(0);
			harness.ClickAndSync("BtnEditHost");
			harness.FinishEditor(harness.WaitForEditor(), {}, false, true, true);
		} else if (sleeps > 0) {
			MoveSlider(60 + sleeps);
		}
		ASSERT_TRUE(harness.WaitForSleep(++sleeps));
		expected += step.errors;
	}
	harness.Close();
	EXPECT_EQ(errors.Finish(), expected);
}

namespace {

// Stands in for the application: keeps a line for each update report it
// hears, "HUPD a b" (the hosts of one message, in order) or "PASD a b".
class ReportRecorder : public BApplication {
public:
	ReportRecorder() : BApplication("application/x-vnd.zephly-report-recorder") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != SettingsWindow::kMsgHostUpdated
			&& message->what != SettingsWindow::kMsgPassDone) {
			BApplication::MessageReceived(message);
			return;
		}
		std::string line = message->what == SettingsWindow::kMsgPassDone ? "PASD" : "HUPD";
		const char* host = nullptr;
		for (int32 index = 0; message->FindString("host", index, &host) == B_OK; index++)
			line += " " + std::string(host).substr(0, std::string(host).find('.'));
		// The test thread reads what the application's thread writes.
		std::lock_guard<std::mutex> hold(fLock);
		fLines.push_back(line);
	}

	// Waits (generously) for count lines and takes them.
	std::vector<std::string> Take(size_t count)
	{
		eventually([&] {
			std::lock_guard<std::mutex> hold(fLock);
			return fLines.size() >= count;
		});
		std::lock_guard<std::mutex> hold(fLock);
		std::vector<std::string> taken;
		taken.swap(fLines);
		return taken;
	}

private:
	std::mutex fLock;
	std::vector<std::string> fLines;
};

}  // namespace

// Results that repeat the last wait for the next one that is news (a
// failure, or a host that was failing), or for the pass's end; a saved host
// is reported at once.
TEST_F(UpdateSchedulerTest, ResultsReachTheApplicationWithNewsOrAtThePassEnd)
{
	ApplicationThread<ReportRecorder> app;
	ReportRecorder* recorder = app.Start();
	const StoredHost unknown = NamedHost("unknown");
	OpenWith({kA, unknown, kB, NamedHost("gamma")});
	ASSERT_TRUE(harness.WaitForSleep(1));
	EXPECT_EQ(recorder->Take(3),
		(std::vector<std::string>{"HUPD alpha unknown", "HUPD beta gamma",
			"PASD alpha unknown beta gamma"}));

	std::vector<StoredHost> accounts = kAccounts;
	accounts.push_back(unknown);
	harness.Accept(accounts);
	MoveSlider(61);
	ASSERT_TRUE(harness.WaitForSleep(2));
	EXPECT_EQ(recorder->Take(3),
		(std::vector<std::string>{"HUPD alpha unknown", "HUPD beta gamma",
			"PASD alpha unknown beta gamma"}));

	MoveSlider(62);
	ASSERT_TRUE(harness.WaitForSleep(3));
	EXPECT_EQ(recorder->Take(2),
		(std::vector<std::string>{"HUPD alpha unknown beta gamma",
			"PASD alpha unknown beta gamma"}));

	harness.Select(2);
	harness.ClickAndSync("BtnEditHost");
	harness.FinishEditor(harness.WaitForEditor(), {"", "", "", "", "", false, false}, false, false,
		true);
	EXPECT_EQ(recorder->Take(1), (std::vector<std::string>{"HUPD beta"}));
	harness.Close();
}
