// The layout of the settings file: the parallel host arrays and the
// first-run defaults.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempSettingsDir.h"

namespace {

// Exercises SettingsLayout both on plain BMessage objects and on Prefs objects, where values left
// by one object are read back through a later one. Each sample host carries its name in the login,
// password and hostname, so values paired from different hosts fail a comparison. A table of
// spoilt layouts feeds two tests: one checks that the keys are told out of step and then cut back
// to whole hosts, the other that changes are refused. Refusals are proved by comparing the
// flattened message before and after.
StoredHost
Host(const std::string& name, bool proxy = false, bool nat = false)
{
	return StoredHost{name + "@mail.example", "pw-" + name, name, "zephly.example", "", proxy, nat};
}

// GetInfo fails for a name the message does not hold, so an absent key counts as 0. The type is
// fetched but not compared, so values of a wrong type count too.
int32
CountOf(const BMessage& message, const char* name)
{
	type_code type;
	int32 count = 0;
	if (message.GetInfo(name, &type, &count) != B_OK)
		return 0;
	return count;
}

void
ExpectEveryHostKeyHolds(const BMessage& message, int32 count)
{
	for (const char* key : kHostKeys)
		EXPECT_EQ(CountOf(message, key), count) << key;
}

class SettingsLayoutTest : public testing::Test {
protected:
	// Built before the test body and destroyed after it, so it outlives every Prefs the body
	// creates.
	TempSettingsDir fDir;
};

}

TEST_F(SettingsLayoutTest, FirstRunLeavesTheDefaultsAndNoHosts)
{
	{
		// The inner block ends this object's life before the second Prefs is created. No explicit
		// save stands between them.
		Prefs prefs;
		ASSERT_NE(prefs.status, B_OK);
		SettingsLayout::WriteFirstRunDefaults(prefs);
	}
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	EXPECT_EQ(prefs.what, static_cast<uint32>('Pref'));
	EXPECT_EQ(SettingsLayout::ReadWindowFrame(prefs), BRect(10, 40, 320, 200));
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(prefs), 60);
	EXPECT_EQ(SettingsLayout::CountHosts(prefs), 0);
	// The two names are the window frame and the update delay: the defaults add no host keys, not
	// even empty ones.
	EXPECT_EQ(prefs.CountNames(B_ANY_TYPE), 2);
}

TEST_F(SettingsLayoutTest, DefaultsReplaceTheirKeysAndLeaveHostsAlone)
{
	Prefs prefs;
	SettingsLayout::AppendHost(prefs, Host("a"));
	// Puts a value under the key first, so that defaults which merely added theirs would leave two
	// and fail the count below.
	prefs.AddRect(kSettingsWindowKey, BRect(1, 2, 3, 4));
	SettingsLayout::WriteFirstRunDefaults(prefs, BRect(5, 6, 7, 8));
	EXPECT_EQ(CountOf(prefs, kSettingsWindowKey), 1);
	EXPECT_EQ(SettingsLayout::ReadWindowFrame(prefs), BRect(5, 6, 7, 8));
	ExpectEveryHostKeyHolds(prefs, 1);
}

TEST_F(SettingsLayoutTest, AbsentFrameAndDelayReadAsTheirPresets)
{
	BMessage empty('Pref');
	// The right edge lies left of the left edge, so this rectangle is invalid and cannot be
	// mistaken for a stored frame. The delay of 0 likewise differs from the first-run 60.
	EXPECT_EQ(SettingsLayout::ReadWindowFrame(empty), BRect(0, 0, -1, -1));
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(empty), 0);
}

TEST_F(SettingsLayoutTest, HostsAreAppendedEditedAndRemovedInStep)
{
	BMessage settings('Pref');
	for (const char* name : {"first", "second", "third"})
		ASSERT_EQ(SettingsLayout::AppendHost(settings, Host(name)), B_OK);
	ExpectEveryHostKeyHolds(settings, 3);
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 0), Host("first"));

	// Differs from "second" in the name, both flags and the group, while its neighbours at 0 and 2
	// must stay as they were.
	StoredHost edited = Host("edited", true, true);
	edited.group = "team";
	ASSERT_EQ(SettingsLayout::ReplaceHost(settings, 1, edited), B_OK);
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 0), Host("first"));
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 1), edited);
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 2), Host("third"));

	ASSERT_EQ(SettingsLayout::RemoveHost(settings, 1), B_OK);
	ExpectEveryHostKeyHolds(settings, 2);
	// Removing index 1 moves "third" down from 2 to 1 in every key.
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 1), Host("third"));

	// Index 0 twice: after the first removal the remaining host has moved there. With the last
	// value gone the key names go too, which IsEmpty checks.
	ASSERT_EQ(SettingsLayout::RemoveHost(settings, 0), B_OK);
	ASSERT_EQ(SettingsLayout::RemoveHost(settings, 0), B_OK);
	EXPECT_TRUE(settings.IsEmpty());
	EXPECT_EQ(SettingsLayout::CountHosts(settings), 0);
}

// Only the hosts whose index each of the seven keys holds count: which
// value of a shorter key is missing cannot be told. A value missing at an
// index still reads as "" or false.
TEST_F(SettingsLayoutTest, OnlyWholeHostsCountAndMissingValuesReadEmpty)
{
	BMessage settings('Pref');
	settings.AddString(kLoginKey, "one@mail.example");
	settings.AddString(kLoginKey, "two@mail.example");
	settings.AddString(kHostnameKey, "one");
	settings.AddString(kGroupKey, "");
	settings.AddBool(kNatKey, true);
	settings.AddBool(kProxyKey, true);
	settings.AddBool(kProxyKey, true);

	// The keys hold 2 logins, 1 hostname, 1 group, 1 nat, 2 proxies and no password or domain. The
	// shortest gives 0 whole hosts, the longest 2 entries.
	EXPECT_EQ(SettingsLayout::CheckHostKeys(settings), B_MISMATCHED_VALUES);
	EXPECT_EQ(SettingsLayout::CountHosts(settings), 0);
	EXPECT_EQ(SettingsLayout::CountHostEntries(settings), 2);
	StoredHost first = SettingsLayout::ReadHost(settings, 0);
	EXPECT_EQ(first.hostname, "one");
	EXPECT_EQ(first.group, "");
	EXPECT_TRUE(first.nat);
	StoredHost second = SettingsLayout::ReadHost(settings, 1);
	EXPECT_EQ(second.login, "two@mail.example");
	EXPECT_EQ(second.password, "");
	EXPECT_FALSE(second.nat);

	BMessage withoutLogin('Pref');
	withoutLogin.AddString(kHostnameKey, "orphan");
	withoutLogin.AddBool(kNatKey, true);
	EXPECT_EQ(SettingsLayout::CountHosts(withoutLogin), 0);
}

namespace {

// One way to spoil three good hosts, with the results expected afterwards. The verdict is what
// CheckHostKeys reports and also what each refused change returns.
struct StepCase {
	const char* what;
	void (*spoil)(BMessage&);
	status_t verdict;
	// Hosts that every key holds with the right type, so also how many remain after
	// KeepWholeHosts.
	int32 whole;
	// The longest key's count, whole or not: one extra nat value makes it 4 while 3 hosts are
	// whole.
	int32 named;
};

// Three hosts "a", "b", "c", then the change.
const StepCase kStepCases[] = {
	{"in step", [](BMessage&) {}, B_OK, 3, 3},
	{"no host keys at all",
		[](BMessage& settings) {
			for (const char* key : kHostKeys)
				settings.RemoveName(key);
		},
		B_OK, 0, 0},
	{"a value short in the middle key",
		[](BMessage& settings) { settings.RemoveData(kDomainKey, 0); }, B_MISMATCHED_VALUES, 2, 3},
	{"a value more in the last key", [](BMessage& settings) { settings.AddBool(kNatKey, true); },
		B_MISMATCHED_VALUES, 3, 4},
	{"the first key missing", [](BMessage& settings) { settings.RemoveName(kLoginKey); },
		B_MISMATCHED_VALUES, 0, 3},
	{"a key missing", [](BMessage& settings) { settings.RemoveName(kGroupKey); },
		B_MISMATCHED_VALUES, 0, 3},
	{"a key of another type",
		[](BMessage& settings) {
			// A name holds values of a single type, so the bools must go before int32 values can
			// be added. Three are added to keep the count equal, leaving the type as the only
			// difference.
			settings.RemoveName(kProxyKey);
			for (int i = 0; i < 3; i++)
				settings.AddInt32(kProxyKey, i);
		},
		B_BAD_TYPE, 0, 3},
};

BMessage
SpoiltSettings(const StepCase& step)
{
	BMessage settings('Pref');
	// A value outside the host keys, there to show that the repair leaves it alone.
	settings.AddInt32(kUpdateDelayKey, 60);
	for (const char* name : {"a", "b", "c"})
		SettingsLayout::AppendHost(settings, Host(name));
	step.spoil(settings);
	return settings;
}

// Flattened bytes cover names, types and values, including differences that ReadHost would hide by
// reading a missing value as empty.
std::vector<char>
Flat(const BMessage& message)
{
	std::vector<char> flat(static_cast<size_t>(message.FlattenedSize()));
	message.Flatten(flat.data(), static_cast<ssize_t>(flat.size()));
	return flat;
}

}

TEST_F(SettingsLayoutTest, KeysOutOfStepAreToldAndPutBackInStepWithTheWholeHosts)
{
	for (const StepCase& step : kStepCases) {
		SCOPED_TRACE(step.what);
		BMessage settings = SpoiltSettings(step);
		EXPECT_EQ(SettingsLayout::CheckHostKeys(settings), step.verdict);
		EXPECT_EQ(SettingsLayout::CountHosts(settings), step.whole);
		EXPECT_EQ(SettingsLayout::CountHostEntries(settings), step.named);

		SettingsLayout::KeepWholeHosts(settings);
		EXPECT_EQ(SettingsLayout::CheckHostKeys(settings), B_OK);
		// A wrongly typed key must be emptied as well, since the count ignores the type.
		ExpectEveryHostKeyHolds(settings, step.whole);
		// Relies on Host giving every host the same domain: after the domain at index 0 is
		// removed, "b" and "c" values move down one place, and "a" and "b" still compare equal.
		for (int32 i = 0; i < step.whole; i++)
			EXPECT_EQ(SettingsLayout::ReadHost(settings, i), Host(std::string(1, char('a' + i))));
		EXPECT_EQ(SettingsLayout::ReadUpdateDelay(settings), 60);
	}
}

// Any change to keys out of step would pair values of different hosts (an
// append lands beside another host's values, a removal moves one key's
// values alone): each is refused and the message stays byte for byte. So
// is an index that no whole host has.
TEST_F(SettingsLayoutTest, KeysOutOfStepRefuseEveryChange)
{
	using Change = status_t (*)(BMessage&);
	const std::pair<const char*, Change> changes[] = {
		{"append", [](BMessage& m) { return SettingsLayout::AppendHost(m, Host("new")); }},
		{"replace", [](BMessage& m) { return SettingsLayout::ReplaceHost(m, 0, Host("new")); }},
		{"remove", [](BMessage& m) { return SettingsLayout::RemoveHost(m, 0); }},
	};
	for (const StepCase& step : kStepCases) {
		// Rows that are in step accept an append, so they have no refusal to check.
		if (step.verdict == B_OK)
			continue;
		for (const auto& [what, change] : changes) {
			SCOPED_TRACE(std::string(step.what) + ", " + what);
			BMessage settings = SpoiltSettings(step);
			const std::vector<char> before = Flat(settings);
			// The key check comes before the index check: with the login key missing there is no
			// whole host at 0, yet replace and remove return B_MISMATCHED_VALUES, not B_BAD_INDEX.
			EXPECT_EQ(change(settings), step.verdict);
			EXPECT_EQ(Flat(settings), before);
		}
	}

	BMessage settings('Pref');
	SettingsLayout::AppendHost(settings, Host("a"));
	const std::vector<char> before = Flat(settings);
	// With one host only index 0 exists; these are the nearest indexes on either side.
	for (int32 index : {-1, 1}) {
		SCOPED_TRACE(index);
		EXPECT_EQ(SettingsLayout::ReplaceHost(settings, index, Host("b")), B_BAD_INDEX);
		EXPECT_EQ(SettingsLayout::RemoveHost(settings, index), B_BAD_INDEX);
		EXPECT_EQ(Flat(settings), before);
	}
}

// A key of another type refuses the whole host, wherever it stands among
// the seven (the first, the middle, the last), and the message is left
// byte for byte as it was: no array is one value ahead.
TEST_F(SettingsLayoutTest, AKeyOfAnotherTypeRefusesTheWholeAppend)
{
	for (const char* wrong : {kLoginKey, kDomainKey, kNatKey}) {
		SCOPED_TRACE(wrong);
		BMessage settings('Pref');
		SettingsLayout::AppendHost(settings, Host("a"));
		settings.RemoveName(wrong);
		// One value, like the other six keys, so only the type can cause the refusal.
		settings.AddInt32(wrong, 7);
		std::vector<char> before(static_cast<size_t>(settings.FlattenedSize()));
		settings.Flatten(before.data(), static_cast<ssize_t>(before.size()));

		EXPECT_EQ(SettingsLayout::AppendHost(settings, Host("b")), B_BAD_TYPE);
		std::vector<char> after(static_cast<size_t>(settings.FlattenedSize()));
		settings.Flatten(after.data(), static_cast<ssize_t>(after.size()));
		EXPECT_EQ(after, before);
	}
}

TEST_F(SettingsLayoutTest, HostsAndDelaySurviveARestart)
{
	{
		Prefs prefs;
		SettingsLayout::WriteFirstRunDefaults(prefs);
		SettingsLayout::AppendHost(prefs, Host("a"));
		// Proxy and nat differ, so reading one flag from the other's key would show.
		SettingsLayout::AppendHost(prefs, Host("b", true, false));
		// Replaces the default 60, so reading 90 later proves that the changed value was kept.
		prefs.SetInt32(kUpdateDelayKey, 90);
	}
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(prefs), 90);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 2);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 0), Host("a"));
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 1), Host("b", true, false));
}
