// What a desktop user sees of the updates: the notices for changes of state
// (never for a pass that repeats the last), the tray tooltip, and the whole
// road from the update thread through the application to the headless tray
// and notification area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <Archivable.h>
#include <HeadlessDisplay.h>
#include <Notification.h>
#include <PrivateApplicationIdentity.h>
#include <PrivateDisplayChoice.h>

#include "AppIdentity.h"
#include "ApplicationThread.h"
#include "HostileNames.h"
#include "ScopedEnv.h"
#include "SettingsWindowHarness.h"
#include "ShelfView.h"
#include "StdoutCapture.h"
#include "UpdateReply.h"
#include "UpdateStatus.h"
#include "ZephlyApp.h"

using BPrivate::HeadlessDisplay;
using BPrivate::HeadlessShell;
using BPrivate::NotificationSnapshot;

namespace {

// 2026-12-24 14:05:00 UTC.
const std::time_t kAt1405 = 1798121100;

// One call of Take and what it must return. The steps of a sequence run in order on one
// UpdateStatus, so each expectation depends on the steps before it.
struct Step {
	const char* host;
	UpdateResult result;
	const char* notice;  // the notice's title; null for none
};

const UpdateResult kTaken{true, true, "Update Successful!", ""};
const UpdateResult kRefused{false, true, "Bad Password.", ""};
const UpdateResult kRefusedOut{false, false, "connection refused", ""};

}  // namespace

TEST(UpdateStatus, NoticesComeOncePerChangeOfState)
{
	struct Sequence {
		const char* name;
		std::vector<Step> steps;
	};
	const std::vector<Sequence> sequences = {
		{"a host's first success is no news", {{"a", kTaken, nullptr}, {"a", kTaken, nullptr}}},
		{"failure, the same again, recovery",
			{{"b", kRefused, "b: update failed"}, {"b", kRefused, nullptr},
				{"b", kTaken, "b: updated again"}}},
		{"already set is held, not a failure", {{"a", {true, true, "Already Set.", ""}, nullptr}}},
		{"an outage is told once for every host",
			{{"a", kRefusedOut, "Cannot reach the dynamic-DNS service"},
				{"b", kRefusedOut, nullptr}, {"a", kRefusedOut, nullptr},
				{"a", kTaken, "a: updated again"}, {"b", kTaken, "b: updated again"}}},
		{"a refusal after an outage is news",
			{{"a", kRefusedOut, "Cannot reach the dynamic-DNS service"},
				{"a", kRefused, "a: update failed"}}},
		{"a second outage is told again",
			{{"a", kRefusedOut, "Cannot reach the dynamic-DNS service"},
				{"a", kTaken, "a: updated again"},
				{"a", kRefusedOut, "Cannot reach the dynamic-DNS service"}}},
	};
	for (const Sequence& sequence : sequences) {
		SCOPED_TRACE(sequence.name);
		UpdateStatus status;
		for (size_t index = 0; index < sequence.steps.size(); index++) {
			const Step& step = sequence.steps[index];
			SCOPED_TRACE("step " + std::to_string(index + 1));
			std::optional<UpdateStatus::Notice> notice = status.Take(step.host, step.result,
				kAt1405);
			if (step.notice == nullptr) {
				EXPECT_FALSE(notice.has_value()) << notice->title;
				continue;
			}
			ASSERT_TRUE(notice.has_value());
			EXPECT_EQ(notice->title, step.notice);
			// A recovery gives the service's words; a failure a sentence
			// of its own (FailureNoticesSayWhatHappenedAndWhatToDo).
			if (step.result.held)
				EXPECT_EQ(notice->content, step.result.detail);
			else
				EXPECT_NE(notice->content.find(step.host), std::string::npos) << notice->content;
			EXPECT_EQ(notice->failure, !step.result.held);
		}
	}
}

namespace {

// The service's answer to a code, as the update thread takes it.
UpdateResult
Answered(const char* code)
{
	std::string words = UpdateReply::Interpret(std::string("return ") + code).message;
	if (!words.empty() && words.back() == '\n')
		words.pop_back();
	UpdateResult result;
	result.reached = true;
	result.detail = words;
	return result;
}

UpdateResult
Unreached(UpdateResult::Failure failure, const char* detail)
{
	UpdateResult result;
	result.detail = detail;
	result.failure = failure;
	return result;
}

}  // namespace

TEST(UpdateStatus, FailureNoticesSayWhatHappenedAndWhatToDo)
{
	using Failure = UpdateResult::Failure;
	const std::string unreached = "Cannot reach the dynamic-DNS service";
	const std::string editHost = "under \"Show Settings\" → \"Edit Host\".";
	const std::string checkConnection = ": check this machine's network connection.";
	// The title is the host's for a refusal, the outage's for a failure to
	// reach the service.
	struct Case {
		const char* what;
		UpdateResult result;
		std::string content;
		std::string host = "home.zephly.example";
	};
	const std::vector<Case> cases = {
		{"bad password", Answered("3"),
			"The service refused the password for home.zephly.example: correct the account "
				+ editHost},
		{"bad user name", Answered("4"),
			"The service knows no account by the email address given for home.zephly.example: "
			"correct it "
				+ editHost},
		{"bad host name", Answered("2"),
			"The service knows no host by the hostname and domain given for "
			"home.zephly.example: correct them "
				+ editHost},
		{"bad group", Answered("10"),
			"The service knows no group by the name given for group office: correct it " + editHost,
			"group office"},
		{"a redirect host", Answered("9"),
			"The service keeps home.zephly.example as a redirect, which takes no address: make "
			"it an address host in your account with the service, or remove it under \"Show "
			"Settings\" → \"Remove Host\"."},
		{"a private address refused", Answered("7"),
			"The service refused the private address sent for home.zephly.example: behind a "
			"router, turn on \"Use NAT (Gateway)\" "
				+ editHost},
		{"host disabled", Answered("8"),
			"The service has disabled home.zephly.example: enable it again in your account with "
			"the service."},
		{"terms of service", Answered("6"),
			"The service has blocked home.zephly.example for a breach of its terms of service: "
			"ask the service to lift the block."},
		{"release disabled, in the service's words", Answered("99"),
			"The service refused the update of home.zephly.example with \"IP Release "
			"Disabled.\": check the host in your account with the service and "
				+ editHost},
		{"a code the service does not list", Answered("5"),
			"The service refused the update of home.zephly.example with \"Unknown Error.\": "
			"check the host in your account with the service and "
				+ editHost},
		{"no connection", Unreached(Failure::kNoConnection, "connection refused"),
			"No connection to the service could be made for home.zephly.example (connection "
			"refused)"
				+ checkConnection},
		{"no connection, in the system's words",
			Unreached(Failure::kNoConnection, "Network is unreachable"),
			"No connection to the service could be made for home.zephly.example (Network is "
			"unreachable)"
				+ checkConnection},
		{"time limit", Unreached(Failure::kTimeLimit, "time limit"),
			"The service did not answer within the time limit for home.zephly.example"
				+ checkConnection},
		{"no reply", Unreached(Failure::kNoReply, "no reply"),
			"The service gave no reply for home.zephly.example (no reply)" + checkConnection},
		{"request not sent", Unreached(Failure::kNoReply, "request not sent"),
			"The service gave no reply for home.zephly.example (request not sent)"
				+ checkConnection},
		{"name not found", Unreached(Failure::kNameNotFound, "name not found"),
			"The service's name could not be looked up for home.zephly.example: check this "
			"machine's network connection and its name server."},
		{"the echo unreachable", Unreached(Failure::kEchoUnreachable, "time limit"),
			"The service could not tell the router's address for home.zephly.example, which has "
			"\"Use NAT (Gateway)\" on (time limit)"
				+ checkConnection},
		{"no address of its own", Unreached(Failure::kNoOwnAddress, "Network is unreachable"),
			"This machine's own address could not be found for home.zephly.example (Network is "
			"unreachable): check that it is connected to a network."},
		{"a failure of no known kind", Unreached(static_cast<Failure>(99), "connection refused"),
			"No connection to the service could be made for home.zephly.example (connection "
			"refused)"
				+ checkConnection},
		{"a hostile name and detail stay one line of text",
			Unreached(Failure::kNoReply, "no\x07reply"),
			"The service gave no reply for home?[31m?zephly.example (no?reply)" + checkConnection,
			"home\x1b[31m\nzephly.example"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.what);
		UpdateStatus status;
		std::optional<UpdateStatus::Notice> notice = status.Take(entry.host, entry.result, kAt1405);
		ASSERT_TRUE(notice.has_value());
		EXPECT_TRUE(notice->failure);
		EXPECT_EQ(notice->title, entry.result.reached ? entry.host + ": update failed" : unreached);
		EXPECT_EQ(notice->content, entry.content);
	}
}

TEST(UpdateStatus, ToolTipListsEachListedHostsLastResultAndLocalTime)
{
	// The tooltip prints local time, so the zone is fixed for kAt1405 to read as 14:05.
	ScopedEnv zone("TZ", "UTC");
	UpdateStatus status;
	EXPECT_EQ(status.ToolTip(), "No hosts yet");
	status.Take("home.example.org", kRefused, kAt1405 - 60);
	status.Take("office.example.org", kTaken, kAt1405);
	// A later result replaces the host's earlier one (14:04 becomes 15:05) but keeps its place, so
	// home stays above office.
	status.Take("home.example.org", kTaken, kAt1405 + 3600);
	EXPECT_EQ(status.ToolTip(),
		"home.example.org: Update Successful! (15:05)\n"
		"office.example.org: Update Successful! (14:05)");

	// A pass without the first host: it was removed or renamed.
	status.KeepOnly({"office.example.org", "new.example.org"});
	// new.example.org is kept too, but without a result it gets no line.
	EXPECT_EQ(status.ToolTip(), "office.example.org: Update Successful! (14:05)");
	// The host that moved up the list is still found by its name.
	status.Take("office.example.org", kTaken, kAt1405 + 60);
	EXPECT_EQ(status.ToolTip(), "office.example.org: Update Successful! (14:06)");
	status.KeepOnly({});
	EXPECT_EQ(status.ToolTip(), "No hosts yet");
}

TEST(UpdateStatus, ToolTipOfManyHostsShowsTheFirstAndCountsTheOthers)
{
	ScopedEnv zone("TZ", "UTC");
	UpdateStatus status;
	// Two hosts over the limit. The literal names below fit a limit of 10: host0 to host9 are
	// listed, host10 and host11 are only counted. Another limit would need other names.
	const size_t hosts = UpdateStatus::kMostHostsShown + 2;
	for (size_t index = 0; index < hosts; index++)
		status.Take("host" + std::to_string(index) + ".example.org", kTaken, kAt1405);
	std::string toolTip = status.ToolTip();
	// One line per listed host plus the closing count, with no newline at the end, gives as many
	// newlines as listed hosts.
	EXPECT_EQ(std::count(toolTip.begin(), toolTip.end(), '\n'),
		static_cast<long>(UpdateStatus::kMostHostsShown));
	EXPECT_EQ(toolTip.rfind("\n… and 2 more hosts"),
		toolTip.size() - std::strlen("\n… and 2 more hosts"));
	EXPECT_NE(toolTip.find("host0.example.org: Update Successful! (14:05)"), std::string::npos);
	EXPECT_EQ(toolTip.find("host10.example.org"), std::string::npos);

	// What the tooltip shows changes only with the hosts it lists and the
	// count of the others.
	EXPECT_TRUE(status.TakeToolTipChange());
	// Asking consumes the change, so a second call with nothing new in between returns false.
	EXPECT_FALSE(status.TakeToolTipChange());
	// host11 is already among the two counted hosts, so even a failure at a new time leaves the
	// text as it was.
	status.Take("host11.example.org", kRefused, kAt1405 + 60);
	EXPECT_FALSE(status.TakeToolTipChange());
	EXPECT_EQ(status.ToolTip(), toolTip);
	status.Take("host0.example.org", kTaken, kAt1405 + 60);
	EXPECT_TRUE(status.TakeToolTipChange());
	// A thirteenth host is not listed either, but it raises the count from 2 to 3.
	status.Take("host12.example.org", kTaken, kAt1405);
	EXPECT_TRUE(status.TakeToolTipChange());
	std::vector<std::string> all;
	// The bound is inclusive so that host12 is in the list and KeepOnly removes nothing; dropping
	// it afterwards brings the count back to 2.
	for (size_t index = 0; index <= hosts; index++)
		all.push_back("host" + std::to_string(index) + ".example.org");
	status.KeepOnly(all);
	EXPECT_FALSE(status.TakeToolTipChange());
	all.pop_back();
	status.KeepOnly(all);
	EXPECT_TRUE(status.TakeToolTipChange());
}

// The real application with the headless display: its update thread's first
// pass over a host the service takes and one it refuses.
class UpdateStatusApp : public SettingsWindowTestBase {
protected:
	void SetUp() override
	{
		SettingsWindowTestBase::SetUp();
		// A skip in the base class returns only from its own SetUp, so it has to be checked here.
		if (IsSkipped())
			return;
		BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
	}

	static const HeadlessShell::TrayItem* TrayItem(const HeadlessShell& shell)
	{
		return shell.FindTrayItem(kTrayItemName);
	}

	// Starts the application and waits for its first pass to end and for the
	// tray's tooltip to hold `lastLine` beside at least `notices` notices;
	// `shell` gets what the display then shows.
	void RunFirstPass(const std::string& lastLine, size_t notices, HeadlessShell* shell)
	{
		fAppThread.Start();
		ASSERT_EQ(fAppThread.Barrier(), B_OK);
		harness.updateThread = find_thread("Update_thread");
		ASSERT_TRUE(harness.WaitForSleep(1));
		// The results were posted before the sleep; the barrier sees them handled.
		ASSERT_EQ(fAppThread.Barrier(), B_OK);
		HeadlessDisplay* display = HeadlessDisplay::Running();
		ASSERT_NE(display, nullptr);
		ASSERT_TRUE(display->WaitForShell(
			[&](const HeadlessShell& shown) {
				const HeadlessShell::TrayItem* item = TrayItem(shown);
				return item != nullptr && item->item.toolTip.find(lastLine) != std::string::npos
					&& shown.notifications.size() >= notices;
			},
			20000000));
		*shell = display->Shell();
	}

	// The notice carries the program's large icon from its resources.
	static void ExpectTheProgramsIcon(const NotificationSnapshot& notice)
	{
		const BPrivate::ApplicationIdentity identity = BPrivate::application_identity(
			BPrivate::current_executable_path());
		auto large = std::find_if(identity.icons.begin(), identity.icons.end(),
			[](const BPrivate::ViewImage& icon) { return icon.width == 32; });
		ASSERT_NE(large, identity.icons.end());
		EXPECT_EQ(notice.icon.width, 32);
		EXPECT_EQ(notice.icon.height, 32);
		EXPECT_TRUE(notice.icon.rgba == large->rgba);
	}

	ApplicationThread<ZephlyApp> fAppThread;
};

namespace {

// The test's network has only the loopback interface, so every host without
// the gateway switch sends 127.0.0.1 and is told, once, that it is private:
// the line on standard error, after the host's failure line if any.
std::string
PrivateLine(const std::string& shownName)
{
	return shownName
		+ " sent the private address 127.0.0.1, which nobody outside this network can reach: "
		  "behind a router, turn on \"Use NAT (Gateway)\" for it\n";
}

}  // namespace

TEST_F(UpdateStatusApp, PassShowsInTheToolTipNotificationsAndOnStandardError)
{
	const StoredHost taken = NamedHost("taken");
	const StoredHost refused = NamedHost("refused");
	harness.WriteSettings({{taken, refused}, std::nullopt, std::nullopt});
	ServiceConfig config = SettingsWindowHarness::Config({taken}, "1", {});
	config.accounts.push_back(ServiceAccount{refused.login, refused.password, "3"});
	harness.service->Configure(config);

	StdoutCapture errors(stderr);
	const std::string takenLine = RowOf(taken) + ": Update Successful! (";
	const std::string refusedLine = RowOf(refused) + ": Bad Password. (";
	HeadlessShell shell;
	RunFirstPass(refusedLine, 3, &shell);
	if (HasFatalFailure())
		return;
	const std::string toolTip = TrayItem(shell)->item.toolTip;
	EXPECT_EQ(toolTip.rfind(takenLine, 0), 0U) << toolTip;
	EXPECT_NE(toolTip.find("\n" + refusedLine), std::string::npos) << toolTip;

	ASSERT_EQ(shell.notifications.size(), 3U);
	const NotificationSnapshot& notice = shell.notifications[1];
	EXPECT_EQ(notice.group, kAppName);
	EXPECT_EQ(notice.title, RowOf(refused) + ": update failed");
	EXPECT_EQ(notice.content,
		"The service refused the password for " + RowOf(refused)
			+ ": correct the account under \"Show Settings\" → \"Edit Host\".");
	EXPECT_EQ(notice.type, B_IMPORTANT_NOTIFICATION);
	for (size_t index : {0U, 2U}) {
		const NotificationSnapshot& warning = shell.notifications[index];
		EXPECT_EQ(warning.group, kAppName);
		EXPECT_EQ(warning.title, RowOf(index == 0 ? taken : refused) + ": private address");
		EXPECT_EQ(warning.content,
			"127.0.0.1 is a private address, which nobody outside this network can reach. "
			"Behind a router, turn on \"Use NAT (Gateway)\" for this host.");
		EXPECT_EQ(warning.type, B_IMPORTANT_NOTIFICATION);
		ExpectTheProgramsIcon(warning);
	}
	ExpectTheProgramsIcon(notice);

	fAppThread.Stop();
	EXPECT_EQ(errors.Finish(),
		PrivateLine(RowOf(taken)) + "Update of " + RowOf(refused) + " failed: Bad Password.\n"
			+ PrivateLine(RowOf(refused)));
}

namespace {

// A host of the hostile table, told apart from the others by its account.
StoredHost
HostileHost(size_t index)
{
	const std::string account = "hostile" + std::to_string(index);
	return StoredHost{account + "@mail.example", "pw-" + account, hostile_names()[index].name,
		"zephly.example", "", false, false};
}

}  // namespace

// Every hostile name reaches standard error, the notices and the tooltip as
// one line of text: no control, no line of its own, no turn of direction.
TEST_F(UpdateStatusApp, HostileNamesReadAsTextOnStandardErrorInNoticesAndTheToolTip)
{
	const std::vector<HostileName>& names = hostile_names();
	ASSERT_LE(names.size(), UpdateStatus::kMostHostsShown);
	SettingsContent content;
	ServiceConfig config = SettingsWindowHarness::Config({}, "1", {});
	for (size_t index = 0; index < names.size(); index++) {
		StoredHost host = HostileHost(index);
		content.hosts.push_back(host);
		config.accounts.push_back(ServiceAccount{host.login, host.password, "3"});
	}
	harness.WriteSettings(content);
	harness.service->Configure(config);

	StdoutCapture errors(stderr);
	// The last host's line comes with the pass's last result.
	HeadlessShell shell;
	RunFirstPass(names.back().shown + ".zephly.example: Bad Password. (", 2 * names.size(), &shell);
	if (HasFatalFailure())
		return;
	fAppThread.Stop();
	const std::string stderrText = errors.Finish();

	std::vector<std::string> toolTipLines;
	std::istringstream toolTip(TrayItem(shell)->item.toolTip);
	for (std::string line; std::getline(toolTip, line);)
		toolTipLines.push_back(line.substr(0, line.rfind(" (")));
	ASSERT_EQ(toolTipLines.size(), names.size()) << TrayItem(shell)->item.toolTip;
	// A failure and a private address for each.
	ASSERT_EQ(shell.notifications.size(), 2 * names.size());
	std::string expectedErrors;
	for (size_t index = 0; index < names.size(); index++) {
		SCOPED_TRACE(names[index].what);
		const std::string shown = names[index].shown + ".zephly.example";
		expectedErrors += "Update of " + shown + " failed: Bad Password.\n" + PrivateLine(shown);
		EXPECT_EQ(toolTipLines[index], shown + ": Bad Password.");
		EXPECT_EQ(shell.notifications[2 * index].title, shown + ": update failed");
		EXPECT_EQ(shell.notifications[2 * index + 1].title, shown + ": private address");
		EXPECT_EQ(shell.notifications[2 * index].content,
			"The service refused the password for " + shown
				+ ": correct the account under \"Show Settings\" → \"Edit Host\".");
	}
	EXPECT_EQ(stderrText, expectedErrors);
}

// A group host is named by its group wherever its status shows: two group
// hosts keep two states, and a host with a group besides its host name is
// the group that is updated.
TEST_F(UpdateStatusApp, GroupHostsAreNamedByTheirGroups)
{
	const StoredHost office{"office@mail.example", "pw-office", "", "", "office", false, false};
	const StoredHost lab{"lab@mail.example", "pw-lab", "", "", "lab", false, false};
	const StoredHost both{"both@mail.example", "pw-both", "home", "zephly.example", "family", false,
		false};
	harness.WriteSettings({{office, lab, both}, std::nullopt, std::nullopt});
	ServiceConfig config = SettingsWindowHarness::Config({}, "1", {});
	config.accounts = {ServiceAccount{office.login, office.password, "10"},
		ServiceAccount{lab.login, lab.password, "11"},
		ServiceAccount{both.login, both.password, "10"}};
	harness.service->Configure(config);

	StdoutCapture errors(stderr);
	HeadlessShell shell;
	RunFirstPass("group family", 5, &shell);
	if (HasFatalFailure())
		return;
	fAppThread.Stop();

	const std::string toolTip = TrayItem(shell)->item.toolTip;
	EXPECT_EQ(toolTip.rfind("group office: Bad Group. (", 0), 0U) << toolTip;
	EXPECT_NE(toolTip.find("\ngroup lab: Group Update Successful! ("), std::string::npos)
		<< toolTip;
	EXPECT_NE(toolTip.find("\ngroup family: Bad Group. ("), std::string::npos) << toolTip;
	ASSERT_EQ(shell.notifications.size(), 5U);
	EXPECT_EQ(shell.notifications[0].title, "group office: update failed");
	EXPECT_EQ(shell.notifications[1].title, "group office: private address");
	EXPECT_EQ(shell.notifications[2].title, "group lab: private address");
	EXPECT_EQ(shell.notifications[3].title, "group family: update failed");
	EXPECT_EQ(shell.notifications[4].title, "group family: private address");
	EXPECT_EQ(errors.Finish(),
		"Update of group office failed: Bad Group.\n" + PrivateLine("group office")
			+ PrivateLine("group lab") + "Update of group family failed: Bad Group.\n"
			+ PrivateLine("group family"));
}

// What went wrong reaches the notice from the update thread: a host with
// "Use NAT (Gateway)" whose echo closes without a reply is told as such, not
// as a connection that could not be made.
TEST_F(UpdateStatusApp, AnUnreachedEchoIsToldInItsOwnWords)
{
	const StoredHost gateway = NamedHost("gateway", false, true);
	harness.WriteSettings({{gateway}, std::nullopt, std::nullopt});
	harness.service->Configure(
		SettingsWindowHarness::Config({gateway}, "1", {{"close", "/ip.php"}}));

	StdoutCapture errors(stderr);
	HeadlessShell shell;
	RunFirstPass(RowOf(gateway) + ": no reply (", 1, &shell);
	if (HasFatalFailure())
		return;
	fAppThread.Stop();
	errors.Finish();

	ASSERT_EQ(shell.notifications.size(), 1U);
	const NotificationSnapshot& notice = shell.notifications[0];
	EXPECT_EQ(notice.title, "Cannot reach the dynamic-DNS service");
	EXPECT_EQ(notice.content,
		"The service could not tell the router's address for " + RowOf(gateway)
			+ ", which has \"Use NAT (Gateway)\" on (no reply): check this machine's network "
			  "connection.");
	ExpectTheProgramsIcon(notice);
}
