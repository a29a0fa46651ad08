// The host list and the settings file kept in step: every scenario is
// checked against the list's rows, the seven host keys of the file, and a
// fresh window built from that file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SettingsWindowHarness.h"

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
				// No row was selected since the window opened, so neither button may act: no
				// editor appears and both hosts stay.
				h.ClickAndSync("BtnEditHost");
				EXPECT_FALSE(h.driver.FindWindow(kEditorTitle, nullptr));
				h.ClickAndSync("BtnRemHost");
			},
			{kA, kB}},
		{"add, cancel, then edit and remove", {kA, kB},
			[](auto& h) {
				// The cancelled add leaves alpha and beta, the edit turns row 0 into kTyped, the
				// removal takes beta from row 1, and the last add puts gamma behind kTyped. A
				// leftover of the cancelled editor would disturb the later steps.
				AddAndFinish(h, kC, false);
				EditAndFinish(h, 0, kTyped, false, true);
				Remove(h, 1);
				AddAndFinish(h, kC, true);
			},
			{kTyped, kC}},
	};

	for (const Scenario& scenario : scenarios) {
		SCOPED_TRACE(scenario.what);
		// Each scenario replaces the whole file, because all of them share one harness and would
		// otherwise start from the hosts the previous one left.
		harness.WriteSettings({scenario.stored, std::nullopt, 60});
		harness.Open();
		if (scenario.steps)
			scenario.steps(harness);
		EXPECT_EQ(harness.Rows(), RowsOf(scenario.expected));
		EXPECT_EQ(harness.StoredHosts(), scenario.expected);
		// Saving and cancelling both have to close the editor, so none may remain here.
		EXPECT_FALSE(harness.driver.FindWindow(kEditorTitle, nullptr));

		harness.Reopen();
		EXPECT_EQ(harness.Rows(), RowsOf(scenario.expected));
		harness.Close();
	}
}

TEST_F(HostListTest, HostKeysOutOfStepLoadByLogin)
{
	// "nat" lacks the second value, "group" holds an empty text.
	BMessage settings(kSettingsWhat);
	SettingsLayout::AppendHost(settings, kA);
	// Both flags are on for the second host, unlike the first, so the check of its proxy value
	// after the edit can tell a kept flag from a default.
	SettingsLayout::AppendHost(settings, NamedHost("beta", true, true));
	settings.RemoveData(kNatKey, 1);
	settings.AddInt32(kUpdateDelayKey, 60);
	std::vector<char> bytes(static_cast<size_t>(settings.FlattenedSize()));
	ASSERT_EQ(settings.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
	harness.dir.WriteSettingsFile(bytes);

	harness.Open();
	// Both rows must appear although "nat" holds one value for two logins: the shorter key does
	// not drop a host.
	EXPECT_EQ(harness.Rows(), RowsOf({kA, kB}));

	// Editing the second host writes what the record holds; "nat" has no
	// index 1 to replace and stays short, as the file had it.
	EditAndFinish(harness, 1, kTyped, false, true);
	BMessage after = harness.ReadSettings();
	StoredHost second = SettingsLayout::ReadHost(after, 1);
	EXPECT_EQ(second.login, kTyped.login);
	// The edit clicked no check box, so proxy keeps its stored value; the false in kTyped is not
	// applied to it.
	EXPECT_TRUE(second.proxy);
	type_code type;
	int32 natValues = 0;
	// Counts the values under the key, since reading the second host alone would not tell a
	// missing value from a stored one.
	after.GetInfo(kNatKey, &type, &natValues);
	EXPECT_EQ(natValues, 1);
}
