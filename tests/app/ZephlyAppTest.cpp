// The application object with the headless display: start-up puts up one
// tray item, the tray menu's choices reach it, a tray that cannot be used
// gets one alert, and a quit takes the item down.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <Alert.h>
#include <Archivable.h>
#include <Deskbar.h>
#include <HeadlessDisplay.h>
#include <HeadlessDriver.h>
#include <Message.h>
#include <Messenger.h>
#include <Notification.h>
#include <PrivateTrayHost.h>

#include "AppIdentity.h"
#include "ApplicationThread.h"
#include "SettingsWindow.h"
#include "ShelfView.h"
#include "TempSettingsDir.h"
#include "TrayMenu.h"
#include "ZephlyApp.h"

using BPrivate::HeadlessDisplay;
using BPrivate::HeadlessDriver;
using BPrivate::HeadlessShell;
using BPrivate::MenuSnapshot;
using BPrivate::NotificationSnapshot;

namespace {

const char* const kSettingsTitle = "Zephly Client Settings";

class ZephlyAppTest : public ::testing::Test {
protected:
	void SetUp() override { BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate); }

	void Start(std::function<void(ZephlyApp*)> beforeRun = nullptr)
	{
		fApp = fAppThread.Start(beforeRun);
		fDriver.emplace();
		ASSERT_EQ(fDriver->InitCheck(), B_OK);
		ASSERT_EQ(fAppThread.Barrier(), B_OK);
	}

	void Choose(const char* label)
	{
		ASSERT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));
		MenuSnapshot menu = open_tray_menu(*fDriver);
		ASSERT_EQ(fDriver->ChooseMenuItem(menu.id, label), B_OK);
	}

	void DismissAllAlerts()
	{
		for (const BPrivate::AlertSnapshot& alert : fDriver->OpenAlerts())
			fDriver->PressAlertButton(alert.id, "OK");
		EXPECT_TRUE(fDriver->WaitForAlerts(0));
	}

	// The settings window loads from here: a first run, no hosts, nothing
	// sent anywhere.
	TempSettingsDir fSettingsDir;
	ApplicationThread<ZephlyApp> fAppThread;
	ZephlyApp* fApp = nullptr;
	std::optional<HeadlessDriver> fDriver;
};

}  // namespace

TEST_F(ZephlyAppTest, StartUpLeavesExactlyOneFreshTrayItem)
{
	int32 leftover = -1;
	Start([&](ZephlyApp*) {
		ShelfView* view = new ShelfView();
		EXPECT_EQ(BDeskbar().AddItem(view, &leftover), B_OK);
		delete view;
	});
	BDeskbar deskbar;
	EXPECT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));
	EXPECT_EQ(deskbar.CountItems(), 1);
	EXPECT_GT(leftover, 0);
	EXPECT_FALSE(deskbar.HasItem(leftover));
	EXPECT_TRUE(deskbar.HasItem(kTrayItemName));
	// Nothing else shows at start: no window, no alert.
	EXPECT_TRUE(fDriver->ShownWindows().empty());
	EXPECT_TRUE(fDriver->OpenAlerts().empty());
	fAppThread.Stop();
}

TEST_F(ZephlyAppTest, AboutOpensAnAlertEachTimeAndUpdtChangesNothing)
{
	Start();
	Choose("About Zephly Updater");
	Choose("About Zephly Updater");
	ASSERT_TRUE(fDriver->WaitForAlerts(2));
	std::vector<BPrivate::AlertSnapshot> alerts = fDriver->OpenAlerts();
	EXPECT_NE(alerts[0].id, alerts[1].id);
	for (const BPrivate::AlertSnapshot& alert : alerts) {
		EXPECT_NE(alert.text.find("Zephly Updater"), std::string::npos);
		// The About text's own wording of the version, not the release.
		EXPECT_NE(alert.text.find("\nVersion 1.0\n"), std::string::npos) << alert.text;
		EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
		EXPECT_EQ(alert.title, "");
		// An information alert (its icon), buttons of the usual width.
		EXPECT_EQ(alert.type, B_INFO_ALERT);
		EXPECT_EQ(alert.buttonWidth, B_WIDTH_AS_USUAL);
		// Centred on the screen (the headless one is 1280 x 800).
		EXPECT_EQ((alert.frame.left + alert.frame.right) / 2, 639.5) << alert.frame.left;
		EXPECT_EQ((alert.frame.top + alert.frame.bottom) / 2, 399.5) << alert.frame.top;
	}
	DismissAllAlerts();

	BMessenger(kAppSignature).SendMessage('UPDT');
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	EXPECT_FALSE(fAppThread.RunReturned());
	EXPECT_TRUE(fDriver->ShownWindows().empty());
	EXPECT_TRUE(fDriver->OpenAlerts().empty());
	EXPECT_EQ(BDeskbar().CountItems(), 1);
	fAppThread.Stop();
}

TEST_F(ZephlyAppTest, QuitFromTheTrayTakesTheItemDownAndRunReturns)
{
	Start();
	Choose("Quit");
	fAppThread.Join();
	EXPECT_TRUE(fAppThread.RunReturned());
	EXPECT_FALSE(BDeskbar().HasItem(kTrayItemName));
	EXPECT_EQ(BDeskbar().CountItems(), 0);
}

TEST_F(ZephlyAppTest, WithoutATrayOneAlertTellsWhyAndTheApplicationRunsOn)
{
	Start([](ZephlyApp*) {
		HeadlessDisplay::Running()->SetTrayAvailable(false);
		BPrivate::TrayHost::SetTrayWait(0);
	});
	ASSERT_TRUE(fDriver->WaitForAlerts(1));
	std::vector<BPrivate::AlertSnapshot> alerts = fDriver->OpenAlerts();
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].text, strerror(B_NO_TRAY));
	EXPECT_EQ(alerts[0].text.find("Unknown"), std::string::npos);
	EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
	// Like the About alert: no title, an information alert, a usual button.
	EXPECT_EQ(alerts[0].title, "");
	EXPECT_EQ(alerts[0].type, B_INFO_ALERT);
	EXPECT_EQ(alerts[0].buttonWidth, B_WIDTH_AS_USUAL);
	// The tray holds the item for a tray that comes later.
	EXPECT_EQ(BDeskbar().CountItems(), 1);

	// Still running, and a quit with no tray item left still quits.
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	EXPECT_FALSE(fAppThread.RunReturned());
	DismissAllAlerts();
	fApp->PostMessage(B_QUIT_REQUESTED);
	fAppThread.Join();
	EXPECT_TRUE(fAppThread.RunReturned());
	HeadlessDisplay::Running()->SetTrayAvailable(true);
}

// A failure asks for the user's attention; the recovery only informs.
TEST_F(ZephlyAppTest, AFailureIsToldAsImportantAndTheRecoveryAsInformation)
{
	Start();
	HeadlessDisplay* display = HeadlessDisplay::Running();
	ASSERT_NE(display, nullptr);
	const size_t before = display->Shell().notifications.size();
	// Both results in one message, as a pass sends them: the first pass's
	// end (no hosts here) cannot come between them and forget the host.
	BMessage results(SettingsWindow::kMsgHostUpdated);
	for (bool held : {false, true}) {
		results.AddString("host", "home.example.org");
		results.AddBool("held", held);
		results.AddBool("reached", true);
		results.AddString("detail", held ? "Update Successful!" : "Bad Password.");
		results.AddInt64("when", 1798121100);
	}
	ASSERT_EQ(fApp->PostMessage(&results), B_OK);
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	ASSERT_TRUE(display->WaitForShell(
		[&](const HeadlessShell& shell) { return shell.notifications.size() >= before + 2; },
		20000000));
	const std::vector<NotificationSnapshot> notices = display->Shell().notifications;
	ASSERT_EQ(notices.size(), before + 2);
	EXPECT_EQ(notices[before].title, "home.example.org: update failed");
	EXPECT_EQ(notices[before].type, B_IMPORTANT_NOTIFICATION);
	EXPECT_EQ(notices[before + 1].title, "home.example.org: updated again");
	EXPECT_EQ(notices[before + 1].type, B_INFORMATION_NOTIFICATION);
	fAppThread.Stop();
}

TEST_F(ZephlyAppTest, ATrayThatComesDuringTheWaitShowsTheIconWithoutAnAlert)
{
	fApp = fAppThread.Start([](ZephlyApp*) {
		HeadlessDisplay::Running()->SetTrayAvailable(false);
		BPrivate::TrayHost::SetTrayWait(60000000);
	});
	fDriver.emplace();
	ASSERT_EQ(fDriver->InitCheck(), B_OK);
	// The start waits for the tray's answer; the tray already holds the item.
	ASSERT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));
	HeadlessDisplay::Running()->SetTrayAvailable(true);
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	EXPECT_TRUE(fDriver->OpenAlerts().empty());
	EXPECT_EQ(BDeskbar().CountItems(), 1);
	Choose("Quit");
	fAppThread.Join();
	EXPECT_TRUE(fAppThread.RunReturned());
	BPrivate::TrayHost::SetTrayWait(0);
}

namespace {

// Runs in a process of its own: once shown, the settings window's thread
// runs on, and the application (which owns the window) is never deleted,
// exactly as in the program. Returns the exit status, 0 when all held.
int
show_twice()
{
	BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
	ApplicationThread<ZephlyApp>* thread = new ApplicationThread<ZephlyApp>;
	thread->Start();
	HeadlessDriver driver;
	auto fail = [](const char* why) {
		std::fprintf(stderr, "%s\n", why);
		return 1;
	};
	if (thread->Barrier() != B_OK || !driver.WaitForTrayItems(kTrayItemName, 1))
		return fail("no tray item");
	for (int round = 0; round < 2; round++) {
		size_t open = driver.OpenMenus().size();
		MenuSnapshot menu;
		if (driver.ClickTrayItem(kTrayItemName, B_SECONDARY_MOUSE_BUTTON) != B_OK
			|| !driver.WaitForMenu(&menu, static_cast<int32>(open) + 1)
			|| driver.ChooseMenuItem(menu.id, "Show Settings") != B_OK)
			return fail("no menu");
		BPrivate::WindowSnapshot window;
		if (!driver.WaitForWindow(kSettingsTitle, &window))
			return fail("the settings window was not shown");
		if (thread->Barrier() != B_OK || driver.Sync(window.id) != B_OK)
			return fail("no barrier");
	}
	int shown = 0;
	for (const BPrivate::WindowSnapshot& window : driver.ShownWindows())
		shown += window.title == kSettingsTitle ? 1 : 0;
	if (shown != 1)
		return fail("the settings window is not shown exactly once");
	return 0;
}

[[noreturn]] void
show_twice_and_exit()
{
	int status;
	{
		TempSettingsDir settingsDir;
		status = show_twice();
	}
	std::fflush(stdout);
	std::_Exit(status);
}

}  // namespace

TEST(ZephlyAppDeathTest, ShowTwiceShowsTheOneWindowHarmlessly)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(show_twice_and_exit(), ::testing::ExitedWithCode(0), "");
}
