// The layout of the settings file: the parallel host arrays and the
// first-run defaults.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempSettingsDir.h"

namespace {

// Checks how settings map onto message fields. Hosts are stored as parallel arrays, one value per
// host key at the same index, and the SettingsLayout calls must keep those arrays in step. Some
// tests work on a bare BMessage, while others use a Prefs in a temporary settings folder and,
// where saving matters, open a second one to read the result. Host() builds comparable hosts from
// a name; CountOf and ExpectEveryHostKeyHolds look at the raw arrays beneath the host calls.
StoredHost
Host(const std::string& name, bool proxy = false, bool nat = false)
{
	return StoredHost{name + "@mail.example", "pw-" + name, name, "zephly.example", "", proxy, nat};
}

// An absent name counts as 0 instead of being an error, so callers can compare the result
// directly. The type is fetched because GetInfo reports it, but it is not checked.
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
	// Uses EXPECT, so the loop goes on after a mismatch and one run names every key that is out of
	// step.
	for (const char* key : kHostKeys)
		EXPECT_EQ(CountOf(message, key), count) << key;
}

class SettingsLayoutTest : public testing::Test {
protected:
	TempSettingsDir fDir;
};

}

TEST_F(SettingsLayoutTest, FirstRunLeavesTheDefaultsAndNoHosts)
{
	{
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
	// The two names are the window frame and the delay: with no hosts, no host key is written at
	// all.
	EXPECT_EQ(prefs.CountNames(B_ANY_TYPE), 2);
}

TEST_F(SettingsLayoutTest, DefaultsReplaceTheirKeysAndLeaveHostsAlone)
{
	Prefs prefs;
	SettingsLayout::AppendHost(prefs, Host("a"));
	// Plants a frame beforehand. If the defaults were added instead of replacing it, the count
	// would be 2 and the first value read would still be (1, 2, 3, 4).
	prefs.AddRect(kSettingsWindowKey, BRect(1, 2, 3, 4));
	SettingsLayout::WriteFirstRunDefaults(prefs, BRect(5, 6, 7, 8));
	EXPECT_EQ(CountOf(prefs, kSettingsWindowKey), 1);
	EXPECT_EQ(SettingsLayout::ReadWindowFrame(prefs), BRect(5, 6, 7, 8));
	ExpectEveryHostKeyHolds(prefs, 1);
}

TEST_F(SettingsLayoutTest, AbsentFrameAndDelayReadAsTheirPresets)
{
	BMessage empty('Pref');
	// This is the value of a default-constructed BRect, whose right edge lies left of its left
	// edge, so IsValid() tells a caller that no frame was stored.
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

	StoredHost edited = Host("edited", true, true);
	edited.group = "team";
	ASSERT_EQ(SettingsLayout::ReplaceHost(settings, 1, edited), B_OK);
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 0), Host("first"));
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 1), edited);
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 2), Host("third"));

	ASSERT_EQ(SettingsLayout::RemoveHost(settings, 1), B_OK);
	ExpectEveryHostKeyHolds(settings, 2);
	// Removing index 1 moves the third host from index 2 to 1 in all seven arrays.
	EXPECT_EQ(SettingsLayout::ReadHost(settings, 1), Host("third"));

	ASSERT_EQ(SettingsLayout::RemoveHost(settings, 0), B_OK);
	ASSERT_EQ(SettingsLayout::RemoveHost(settings, 0), B_OK);
	// Taking out the last value of a key removes its name too, so no empty arrays stay behind.
	EXPECT_TRUE(settings.IsEmpty());
	EXPECT_EQ(SettingsLayout::CountHosts(settings), 0);
}

TEST_F(SettingsLayoutTest, HostsCountFromLoginAndMissingValuesReadEmpty)
{
	// Builds arrays of unequal length: two logins and two proxies, one hostname, group and nat,
	// and no password or domain. Index 1 therefore exists for login and proxy alone.
	BMessage settings('Pref');
	settings.AddString(kLoginKey, "one@mail.example");
	settings.AddString(kLoginKey, "two@mail.example");
	settings.AddString(kHostnameKey, "one");
	settings.AddString(kGroupKey, "");
	settings.AddBool(kNatKey, true);
	settings.AddBool(kProxyKey, true);
	settings.AddBool(kProxyKey, true);

	ASSERT_EQ(SettingsLayout::CountHosts(settings), 2);
	StoredHost first = SettingsLayout::ReadHost(settings, 0);
	EXPECT_EQ(first.hostname, "one");
	EXPECT_EQ(first.group, "");
	EXPECT_TRUE(first.nat);
	StoredHost second = SettingsLayout::ReadHost(settings, 1);
	EXPECT_EQ(second.login, "two@mail.example");
	EXPECT_EQ(second.password, "");
	EXPECT_EQ(second.hostname, "");
	// The missing flag reads as false and does not borrow the true stored at index 0.
	EXPECT_FALSE(second.nat);
	EXPECT_TRUE(second.proxy);

	BMessage withoutLogin('Pref');
	withoutLogin.AddString(kHostnameKey, "orphan");
	withoutLogin.AddBool(kNatKey, true);
	EXPECT_EQ(SettingsLayout::CountHosts(withoutLogin), 0);
}

TEST_F(SettingsLayoutTest, AKeyThatLacksTheIndexFailsAloneOnEditAndRemove)
{
	BMessage settings('Pref');
	SettingsLayout::AppendHost(settings, Host("a"));
	SettingsLayout::AppendHost(settings, Host("b"));
	// Leaves nat with one value while the other six keys hold two, so index 1 is missing from that
	// key alone.
	settings.RemoveData(kNatKey, 1);

	// The error does not mean that nothing happened: the keys that do have index 1 are changed, as
	// the hostname and proxy below show.
	EXPECT_EQ(SettingsLayout::ReplaceHost(settings, 1, Host("c", true, true)), B_BAD_INDEX);
	StoredHost edited = SettingsLayout::ReadHost(settings, 1);
	EXPECT_EQ(edited.hostname, "c");
	EXPECT_TRUE(edited.proxy);
	EXPECT_FALSE(edited.nat);

	EXPECT_EQ(SettingsLayout::RemoveHost(settings, 1), B_BAD_INDEX);
	EXPECT_EQ(CountOf(settings, kLoginKey), 1);
	// The one nat value left belongs to the first host and must not be removed in place of the
	// missing one.
	EXPECT_EQ(CountOf(settings, kNatKey), 1);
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
		// A name holds values of a single type, so the old field has to go before an int32 can be
		// added under it.
		settings.RemoveName(wrong);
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
		SettingsLayout::AppendHost(prefs, Host("b", true, false));
		// Replaces the 60 that the defaults wrote a moment ago, so reading 90 later shows that the
		// last value won.
		prefs.SetInt32(kUpdateDelayKey, 90);
	}
	Prefs prefs;
	ASSERT_EQ(prefs.status, B_OK);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(prefs), 90);
	ASSERT_EQ(SettingsLayout::CountHosts(prefs), 2);
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 0), Host("a"));
	EXPECT_EQ(SettingsLayout::ReadHost(prefs, 1), Host("b", true, false));
}
