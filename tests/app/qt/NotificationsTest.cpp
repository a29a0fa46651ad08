// The application's notifications on the Qt display, as a real notification
// daemon receives them: one when a host fails, none for a pass that repeats
// it, one when it succeeds again; and where no daemon or no bus is there,
// the program goes on as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Archivable.h>
#include <OS.h>

#include "ApplicationThread.h"
#include "NotificationDaemon.h"
#include "QtTestDriver.h"
#include "ScopedEnv.h"
#include "SettingsWindowHarness.h"
#include "ShelfView.h"
#include "ZephlyApp.h"

namespace {

const bigtime_t kMinute = 60 * 1000000LL;

// The application with two hosts, one the service takes and one it refuses,
// updated once a minute on the manual clock.
class AppOnQt : public SettingsWindowTestBase {
protected:
	const StoredHost fTaken = NamedHost("taken");
	const StoredHost fRefused = NamedHost("refused");

	void Answer(const std::string& refusedCode)
	{
		ServiceConfig config = SettingsWindowHarness::Config({fTaken}, "1", {});
		config.accounts.push_back(ServiceAccount{fRefused.login, fRefused.password, refusedCode});
		harness.service->Configure(config);
	}

	void StartApp()
	{
		BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
		harness.WriteSettings({{fTaken, fRefused}, std::nullopt, 1});
		Answer("3");
		fAppThread.Start();
		ASSERT_EQ(fAppThread.Barrier(), B_OK);
		harness.updateThread = find_thread("Update_thread");
	}

	// Pass number `pass` is over and everything it caused has left the
	// program: the update thread sleeps, the application has handled every
	// result, and the Qt thread has run what it was handed.
	void FinishPass(int32 pass)
	{
		ASSERT_TRUE(harness.WaitForSleep(pass));
		ASSERT_EQ(fAppThread.Barrier(), B_OK);
		ASSERT_TRUE(fQt.OnQt([] {}));
	}

	// Two passes with a failing host, and the program goes on and quits.
	void ExpectTwoPassesAndAQuit()
	{
		StartApp();
		FinishPass(1);
		harness.clock.Advance(kMinute);
		FinishPass(2);
		EXPECT_EQ(harness.UpdatedHosts().size(), 4U);
		fAppThread.Stop();
		EXPECT_TRUE(fAppThread.RunReturned());
	}

	std::string Line(const char* title, const char* content) const
	{
		return std::string("Zephly Updater|") + RowOf(fRefused) + title + "|" + content + "|NORMAL";
	}

	// Offscreen Qt has no tray: the start-up's wait for one, which counts
	// on the manual clock, is not to hold up the application's loop.
	ScopedEnv fNoTrayWait{"ZEPHLY_TRAY_WAIT_MS", "0"};
	ApplicationThread<ZephlyApp> fAppThread;
	QtTestDriver fQt;
};

// The bus comes first: Qt connects to the session bus as its display
// starts, which the harness's driver does.
struct WithDaemon {
	NotificationDaemon daemon{true};
};
struct WithBusOnly {
	NotificationDaemon bus{false};
};
struct WithoutBus {
	TempDirectory nowhere{"zephly-no-bus"};
	ScopedEnv address{"DBUS_SESSION_BUS_ADDRESS",
		("unix:path=" + nowhere.Path() + "/missing").c_str()};
};

class Notifications : public WithDaemon, public AppOnQt {};
class NotificationsWithBusOnly : public WithBusOnly, public AppOnQt {};
class NotificationsWithoutBus : public WithoutBus, public AppOnQt {};

}  // namespace

TEST_F(Notifications, OneForTheFailureNoneForTheSamePassOneForTheRecovery)
{
	if (daemon.Missing())
		GTEST_SKIP() << daemon.Error();
	ASSERT_TRUE(daemon.Ready()) << daemon.Error();
	StartApp();
	FinishPass(1);
	ASSERT_TRUE(daemon.WaitForLines(1));

	harness.clock.Advance(kMinute);
	FinishPass(2);
	Answer("1");
	harness.clock.Advance(kMinute);
	FinishPass(3);
	ASSERT_TRUE(daemon.WaitForLines(2));
	fAppThread.Stop();

	// Sent in order over one connection, so a notice for the second pass
	// would stand before the recovery.
	EXPECT_EQ(daemon.Lines(),
		(std::vector<std::string>{
			Line(": update failed", "Bad Password."),
			Line(": updated again", "Update Successful!"),
		}));
}

TEST_F(NotificationsWithBusOnly, NothingFails)
{
	if (bus.Missing())
		GTEST_SKIP() << bus.Error();
	ASSERT_TRUE(bus.Ready()) << bus.Error();
	ExpectTwoPassesAndAQuit();
}

TEST_F(NotificationsWithoutBus, NothingFails)
{
	ExpectTwoPassesAndAQuit();
}
