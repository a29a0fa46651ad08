// The application's notifications on the Qt display, as a real notification
// daemon receives them: one when a host fails, none for a pass that repeats
// it, one when it succeeds again; and where no daemon or no bus is there,
// the program goes on as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <Archivable.h>
#include <Notification.h>
#include <OS.h>
#include <PrivateApplicationIdentity.h>
#include <PrivateDisplayChoice.h>

#include "ApplicationThread.h"
#include "HostileNames.h"
#include "NotificationDaemon.h"
#include "QtTestDriver.h"
#include "ScopedEnv.h"
#include "SettingsWindowHarness.h"
#include "ShelfView.h"
#include "TestSkip.h"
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
		harness.WriteSettings({{fTaken, fRefused}, std::nullopt, 1});
		Answer("3");
		StartWithTheSettingsWritten();
	}

	void StartWithTheSettingsWritten()
	{
		BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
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
		return Line(fRefused, title, content);
	}

	static std::string Line(const StoredHost& host, const char* title, const char* content)
	{
		return std::string("Zephly Updater|") + RowOf(host) + title + "|" + content + "|NORMAL";
	}

	// The test's network has only the loopback interface: a host without
	// the gateway switch sends 127.0.0.1, which is told once as private.
	static constexpr const char* kPrivateTitle = ": private address";
	static constexpr const char* kPrivateContent =
		"127.0.0.1 is a private address, which nobody outside this network can reach. Behind a "
		"router, turn on \"Use NAT (Gateway)\" for this host.";

	// A host of each hostile name, every one refused, and then for each name
	// a notification of the program's own with the name as title and body:
	// the daemon gets text, and a body in markup only when it reads markup.
	void ExpectHostileNamesAsText(const NotificationDaemon& daemon, bool bodyIsMarkup)
	{
		const std::vector<HostileName>& names = hostile_names();
		SettingsContent content{{}, std::nullopt, 1};
		ServiceConfig config = SettingsWindowHarness::Config({}, "1", {});
		for (size_t index = 0; index < names.size(); index++) {
			const std::string account = "hostile" + std::to_string(index);
			content.hosts.push_back(StoredHost{account + "@mail.example", "pw-" + account,
				names[index].name, "zephly.example", "", false, false});
			config.accounts.push_back(
				ServiceAccount{account + "@mail.example", "pw-" + account, "3"});
		}
		harness.WriteSettings(content);
		harness.service->Configure(config);
		StartWithTheSettingsWritten();
		FinishPass(1);
		// A failure and a private address for each.
		ASSERT_TRUE(daemon.WaitForLines(2 * names.size()));
		for (const HostileName& entry : names) {
			BNotification notification(B_INFORMATION_NOTIFICATION);
			notification.SetGroup("own");
			notification.SetTitle(entry.shown.c_str());
			notification.SetContent(entry.shown.c_str());
			ASSERT_EQ(notification.Send(), B_OK);
		}
		ASSERT_TRUE(daemon.WaitForLines(3 * names.size()));
		fAppThread.Stop();

		const std::vector<std::string> lines = daemon.Lines();
		ASSERT_EQ(lines.size(), 3 * names.size());
		for (size_t index = 0; index < names.size(); index++) {
			const HostileName& entry = names[index];
			SCOPED_TRACE(entry.what);
			// The body names the host too, escaped with the rest of it for
			// a daemon that reads markup.
			const std::string editHost = bodyIsMarkup
				? "&quot;Show Settings&quot; → &quot;Edit Host&quot;."
				: "\"Show Settings\" → \"Edit Host\".";
			EXPECT_EQ(lines[2 * index],
				"Zephly Updater|" + entry.shown
					+ ".zephly.example: update failed|The service refused the password for "
					+ (bodyIsMarkup ? entry.markup : entry.shown)
					+ ".zephly.example: correct the account under " + editHost + "|NORMAL");
			EXPECT_EQ(lines[2 * index + 1].rfind("Zephly Updater|" + entry.shown + ".zephly.example"
							  + kPrivateTitle + "|127.0.0.1 is a private address",
						  0),
				0U)
				<< lines[2 * index + 1];
			EXPECT_EQ(lines[2 * names.size() + index],
				"own|" + entry.shown + "|" + (bodyIsMarkup ? entry.markup : entry.shown)
					+ "|NORMAL");
		}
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

struct WithDaemonReadingMarkup {
	NotificationDaemon daemon{true, true};
};

class Notifications : public WithDaemon, public AppOnQt {};
// Each of these runs in a process of its own: Qt keeps to the first bus.
class NotificationsOfHostileNames : public WithDaemon, public AppOnQt {};
class NotificationsOfHostileNamesToMarkup : public WithDaemonReadingMarkup, public AppOnQt {};
class NotificationsCarryTheIcon : public WithDaemon, public AppOnQt {};
class NotificationDaemonRecords : public WithDaemon, public AppOnQt {};
class NotificationsWithBusOnly : public WithBusOnly, public AppOnQt {};
class NotificationsWithoutBus : public WithoutBus, public AppOnQt {};

}  // namespace

TEST_F(Notifications, OneForTheFailureNoneForTheSamePassOneForTheRecovery)
{
	if (daemon.Missing())
		ZEPHLY_SKIP() << daemon.Error();
	ASSERT_TRUE(daemon.Ready()) << daemon.Error();
	StartApp();
	FinishPass(1);
	ASSERT_TRUE(daemon.WaitForLines(3));

	harness.clock.Advance(kMinute);
	FinishPass(2);
	Answer("1");
	harness.clock.Advance(kMinute);
	FinishPass(3);
	ASSERT_TRUE(daemon.WaitForLines(4));
	fAppThread.Stop();

	// Sent in order over one connection, so a notice for the second pass
	// would stand before the recovery. The private address is told once.
	EXPECT_EQ(daemon.Lines(),
		(std::vector<std::string>{
			Line(fTaken, kPrivateTitle, kPrivateContent),
			Line(": update failed",
				("The service refused the password for " + RowOf(fRefused)
					+ ": correct the account under \"Show Settings\" → \"Edit Host\".")
					.c_str()),
			Line(kPrivateTitle, kPrivateContent),
			Line(": updated again", "Update Successful!"),
		}));
}

namespace {

// The program's large icon as the service reads image-data: rows of red,
// green, blue and alpha bytes, in the words of dbus-monitor.
std::string
LargeIconAsMonitored()
{
	const BPrivate::ApplicationIdentity identity = BPrivate::application_identity(
		BPrivate::current_executable_path());
	for (const BPrivate::ViewImage& icon : identity.icons) {
		if (icon.width != 32)
			continue;
		std::string bytes;
		for (size_t pixel = 0; pixel + 3 < icon.rgba.size(); pixel += 4) {
			for (size_t channel : {2, 1, 0, 3}) {
				char hex[4];
				std::snprintf(hex, sizeof(hex), "%02x", icon.rgba[pixel + channel]);
				bytes += bytes.empty() ? hex : std::string(" ") + hex;
			}
		}
		return bytes;
	}
	return std::string();
}

}  // namespace

// The daemon is told the icon by name (the program's desktop entry name,
// under which the installed program's icon is found) and gets its pixels
// as image-data, so that it shows also where nothing is installed.
TEST_F(NotificationsCarryTheIcon, ByNameAndInPixels)
{
	if (daemon.Missing())
		ZEPHLY_SKIP() << daemon.Error();
	ASSERT_TRUE(daemon.Ready()) << daemon.Error();
	ASSERT_TRUE(daemon.Monitor()) << daemon.Error();
	StartApp();
	FinishPass(1);
	ASSERT_TRUE(daemon.WaitForLines(1));
	// The call's last argument, its time-out, ends what the monitor shows.
	ASSERT_TRUE(daemon.WaitForMonitored("   int32 -1\n"));
	const std::string monitored = daemon.Monitored();
	fAppThread.Stop();

	const std::string path = BPrivate::current_executable_path();
	const std::string name = path.substr(path.find_last_of('/') + 1);
	const std::vector<std::string> icons = daemon.Icons();
	ASSERT_FALSE(icons.empty());
	for (const std::string& icon : icons)
		EXPECT_EQ(icon, name);

	const std::string expected = LargeIconAsMonitored();
	ASSERT_FALSE(expected.empty());
	std::smatch image;
	ASSERT_TRUE(std::regex_search(monitored, image,
		std::regex("string \"image-data\"\\s+variant\\s+struct \\{\\s+int32 (\\d+)\\s+int32 "
				   "(\\d+)\\s+int32 (\\d+)\\s+boolean (\\w+)\\s+int32 (\\d+)\\s+int32 "
				   "(\\d+)\\s+array of bytes \\[([0-9a-f\\s]*)\\]")))
		<< monitored;
	EXPECT_EQ(image[1], "32");
	EXPECT_EQ(image[2], "32");
	EXPECT_EQ(image[3], "128");
	EXPECT_EQ(image[4], "true");
	EXPECT_EQ(image[5], "8");
	EXPECT_EQ(image[6], "4");
	std::string bytes = std::regex_replace(image[7].str(), std::regex("\\s+"), " ");
	bytes = std::regex_replace(bytes, std::regex("^ | $"), "");
	EXPECT_EQ(bytes, expected);
}

TEST_F(NotificationsOfHostileNames, ReachTheDaemonAsText)
{
	if (daemon.Missing())
		ZEPHLY_SKIP() << daemon.Error();
	ASSERT_TRUE(daemon.Ready()) << daemon.Error();
	ExpectHostileNamesAsText(daemon, false);
}

TEST_F(NotificationsOfHostileNamesToMarkup, ReachTheDaemonAsTextInMarkup)
{
	if (daemon.Missing())
		ZEPHLY_SKIP() << daemon.Error();
	ASSERT_TRUE(daemon.Ready()) << daemon.Error();
	ExpectHostileNamesAsText(daemon, true);
}

// The daemon records each notification apart and waits for none: the lines
// still stand in the order it received them when an earlier one is recorded
// after a later.
TEST_F(NotificationDaemonRecords, InTheOrderItReceivedThemWhicheverIsRecordedFirst)
{
	if (daemon.Missing())
		ZEPHLY_SKIP() << daemon.Error();
	ASSERT_TRUE(daemon.Ready()) << daemon.Error();
	ASSERT_TRUE(daemon.Hold("first"));
	for (const char* title : {"first", "second"}) {
		BNotification notification(B_INFORMATION_NOTIFICATION);
		notification.SetGroup("own");
		notification.SetTitle(title);
		notification.SetContent("text");
		ASSERT_EQ(notification.Send(), B_OK);
	}
	ASSERT_TRUE(daemon.WaitForLines(1));
	ASSERT_TRUE(daemon.Release());
	ASSERT_TRUE(daemon.WaitForLines(2));

	EXPECT_EQ(daemon.Lines(),
		(std::vector<std::string>{"own|first|text|NORMAL", "own|second|text|NORMAL"}));
}

TEST_F(NotificationsWithBusOnly, NothingFails)
{
	if (bus.Missing())
		ZEPHLY_SKIP() << bus.Error();
	ASSERT_TRUE(bus.Ready()) << bus.Error();
	ExpectTwoPassesAndAQuit();
}

TEST_F(NotificationsWithoutBus, NothingFails)
{
	ExpectTwoPassesAndAQuit();
}
