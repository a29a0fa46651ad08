// The host list and the settings file kept in step: every scenario is
// checked against the list's rows, the seven host keys of the file, and a
// fresh window built from that file; a file out of step is kept aside and
// never makes a host of another's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OutOfStepSettingsCases.h"
#include "SettingsWindowHarness.h"
#include "StdoutCapture.h"
#include "UpdateRequest.h"

namespace {

const StoredHost kA = NamedHost("alpha");
const StoredHost kB = NamedHost("beta");
const StoredHost kC = NamedHost("gamma");
// Saving this must still add a row and an entry in the file: empty fields do not make a host
// invalid.
const StoredHost kEmpty = {"", "", "", "", "", false, false};
const StoredHost kTyped = {"new@mail.example", "new-pw", "renamed", "other.example", "team", false,
	false};
// kTyped as saved with both check boxes clicked on.
const StoredHost kTypedOn = {"new@mail.example", "new-pw", "renamed", "other.example", "team", true,
	true};

using Steps = std::function<void(SettingsWindowHarness&)>;

// One run of the window: stored goes into the settings file before it opens, steps act on the open
// window, and expected must then hold for the rows and the file alike. Null steps check loading
// alone.
struct Scenario {
	const char* what;
	std::vector<StoredHost> stored;
	Steps steps;
	std::vector<StoredHost> expected;
};

// Waits for the editor that the click opens, then ends it by saving or, with save false, by
// cancelling. Neither check box is clicked.
void
AddAndFinish(SettingsWindowHarness& h, const StoredHost& typed, bool save)
{
	h.ClickAndSync("BtnAddHost");
	h.FinishEditor(h.WaitForEditor(), typed, false, false, save);
}

// The row is selected first because the edit button acts on the selection. toggles clicks both
// check boxes, which flips what the host had: hosts stored with both off come out as kTypedOn, not
// kTyped.
void
EditAndFinish(SettingsWindowHarness& h, int32 row, const StoredHost& typed, bool toggles, bool save)
{
	h.Select(row);
	h.ClickAndSync("BtnEditHost");
	h.FinishEditor(h.WaitForEditor(), typed, toggles, toggles, save);
}

void
Remove(SettingsWindowHarness& h, int32 row)
{
	h.Select(row);
	h.ClickAndSync("BtnRemHost");
}

std::vector<std::string>
RowsOf(const std::vector<StoredHost>& hosts)
{
	std::vector<std::string> rows;
	for (const StoredHost& host : hosts)
		rows.push_back(RowOf(host));
	return rows;
}

using HostListTest = SettingsWindowTestBase;

}  // namespace

TEST_F(HostListTest, ListAndFileStayInStep)
{
	const Scenario scenarios[] = {
		{"three stored hosts load in file order", {kA, kB, kC}, nullptr, {kA, kB, kC}},
		{"add with every field empty", {}, [](auto& h) { AddAndFinish(h, kEmpty, true); },
			{kEmpty}},
		{"add behind two hosts", {kA, kB}, [](auto& h) { AddAndFinish(h, kC, true); },
			{kA, kB, kC}},
		{"add then cancel", {kA}, [](auto& h) { AddAndFinish(h, kTyped, false); }, {kA}},
		{"edit the second of three", {kA, kB, kC},
			[](auto& h) { EditAndFinish(h, 1, kTyped, true, true); }, {kA, kTypedOn, kC}},
		{"edit then cancel", {kA, kB, kC},
			[](auto& h) { EditAndFinish(h, 1, kTyped, true, false); }, {kA, kB, kC}},
		{"remove the second of three", {kA, kB, kC}, [](auto& h) { Remove(h, 1); }, {kA, kC}},
		{"remove the only host", {kA}, [](auto& h) { Remove(h, 0); }, {}},
		{"edit and remove with nothing selected", {kA, kB},
			[](auto& h) {
				h.ClickAndSync("BtnEditHost");
				EXPECT_FALSE(h.driver.FindWindow(kEditorTitle, nullptr));
				h.ClickAndSync("BtnRemHost");
			},
			{kA, kB}},
		{"add, cancel, then edit and remove", {kA, kB},
			[](auto& h) {
				AddAndFinish(h, kC, false);
				EditAndFinish(h, 0, kTyped, false, true);
				Remove(h, 1);
				AddAndFinish(h, kC, true);
			},
			{kTyped, kC}},
	};

	for (const Scenario& scenario : scenarios) {
		SCOPED_TRACE(scenario.what);
		harness.WriteSettings({scenario.stored, std::nullopt, 60});
		harness.Open();
		StdoutCapture errors(stderr);
		if (scenario.steps)
			scenario.steps(harness);
		// A file in step takes every change without a word.
		const std::string said = errors.Finish();
		EXPECT_EQ(said.find("not saved"), std::string::npos) << said;
		EXPECT_EQ(harness.Rows(), RowsOf(scenario.expected));
		EXPECT_EQ(harness.StoredHosts(), scenario.expected);
		EXPECT_FALSE(harness.driver.FindWindow(kEditorTitle, nullptr));

		harness.Reopen();
		EXPECT_EQ(harness.Rows(), RowsOf(scenario.expected));
		harness.Close();
	}
}

namespace {

// The update as it would be sent for `host`: its login, password and what
// it names.
bool
SentFor(const SeenUpdate& update, const StoredHost& host)
{
	auto encoded = [](const std::string& text) {
		return UpdateRequest::PercentEncode(text.c_str());
	};
	const bool names = host.group.empty()
		? update.group.empty() && update.host == encoded(host.hostname) + "." + encoded(host.domain)
		: update.host.empty() && update.group == encoded(host.group);
	return names && update.login == encoded(host.login)
		&& update.password == encoded(host.password);
}

}  // namespace

// A file whose host keys are out of step is kept aside (its exact bytes)
// when the window opens, which lists the whole hosts alone and writes them
// back in step; adding, editing and removing then work on those, and no
// update, at the first start or the next, sends one host's login with
// another's password, host name or group.
TEST_F(HostListTest, HostKeysOutOfStepAreKeptAsideAndNeverPaired)
{
	using Expect = std::function<std::vector<StoredHost>(std::vector<StoredHost>)>;
	auto edited = [](const StoredHost& host) {
		StoredHost typed = kTyped;
		typed.proxy = host.proxy;
		typed.nat = host.nat;
		return typed;
	};
	const struct {
		const char* what;
		Steps steps;
		Expect expect;
		bool needsAHost;
	} operations[] = {
		{"start", nullptr, [](auto hosts) { return hosts; }, false},
		{"add", [](auto& h) { AddAndFinish(h, kC, true); },
			[](auto hosts) {
				hosts.push_back(kC);
				return hosts;
			},
			false},
		{"edit the first", [](auto& h) { EditAndFinish(h, 0, kTyped, false, true); },
			[&](auto hosts) {
				hosts[0] = edited(hosts[0]);
				return hosts;
			},
			true},
		{"remove the first", [](auto& h) { Remove(h, 0); },
			[](auto hosts) {
				hosts.erase(hosts.begin());
				return hosts;
			},
			true},
	};

	for (const OutOfStepSettings& spoilt : OutOfStepSettingsCases()) {
		std::vector<StoredHost> truth = spoilt.made;
		truth.push_back(kC);
		for (const StoredHost& host : spoilt.made)
			truth.push_back(edited(host));
		for (const auto& operation : operations) {
			if (operation.needsAHost && spoilt.whole.empty())
				continue;
			SCOPED_TRACE(spoilt.label + ", " + operation.what);
			const std::string copy = harness.dir.SettingsFile() + ".damaged";
			std::filesystem::remove(copy);
			harness.dir.WriteSettingsFile(spoilt.bytes);
			harness.Accept(truth);

			harness.Open();
			ASSERT_TRUE(harness.WaitForSleep(1));
			EXPECT_EQ(harness.Rows(), RowsOf(spoilt.whole));
			EXPECT_EQ(TempSettingsDir::ReadFile(copy), spoilt.bytes);
			EXPECT_EQ(harness.StoredHosts(), spoilt.whole);
			if (operation.steps)
				operation.steps(harness);

			const std::vector<StoredHost> expected = operation.expect(spoilt.whole);
			harness.Reopen();
			ASSERT_TRUE(harness.WaitForSleep(1));
			EXPECT_EQ(harness.Rows(), RowsOf(expected));
			EXPECT_EQ(harness.StoredHosts(), expected);
			EXPECT_EQ(TempSettingsDir::ReadFile(copy), spoilt.bytes);
			EXPECT_FALSE(std::filesystem::exists(copy + "-1"));
			for (const SeenUpdate& update : harness.Updates()) {
				EXPECT_TRUE(std::any_of(truth.begin(), truth.end(),
					[&](const StoredHost& host) { return SentFor(update, host); }))
					<< "sent " << update.login << " with " << update.password << " for "
					<< update.host << update.group;
			}
			harness.Close();
		}
	}
}

// A file changed behind the window's back (here it holds one other host)
// takes no change at a list position, which would land on another host:
// each is said on standard error, the file keeps its host and the list
// keeps the change for the run.
TEST_F(HostListTest, AFileChangedBehindTheWindowTakesNoHostChange)
{
	harness.WriteSettings({{kA, kB}, std::nullopt, 60});
	harness.Open();
	harness.WriteSettings({{kC}, std::nullopt, 60});
	const struct {
		const char* what;
		Steps steps;
		std::vector<StoredHost> rows;
	} changes[] = {
		{"add", [](auto& h) { AddAndFinish(h, kTyped, true); }, {kA, kB, kTyped}},
		{"edit", [](auto& h) { EditAndFinish(h, 0, kTyped, false, true); }, {kTyped, kB, kTyped}},
		{"remove", [](auto& h) { Remove(h, 0); }, {kB, kTyped}},
	};
	for (const auto& change : changes) {
		SCOPED_TRACE(change.what);
		StdoutCapture errors(stderr);
		change.steps(harness);
		const std::string said = errors.Finish();
		EXPECT_NE(said.find("The host change was not saved: the settings file holds other hosts"
							" than the list (1, the list "),
			std::string::npos)
			<< said;
		EXPECT_EQ(harness.Rows(), RowsOf(change.rows));
		EXPECT_EQ(harness.StoredHosts(), std::vector<StoredHost>{kC});
	}
}
