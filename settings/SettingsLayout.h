// What the settings file holds: its keys and their types, the seven host
// keys (HostKey.h) that form parallel arrays (value i of each belongs to
// host i) and must stay in step, the reading rules and the first-run
// defaults. The settings window and the tools use these and keep no copy
// of the layout.
#ifndef SETTINGS_LAYOUT_H
#define SETTINGS_LAYOUT_H

#include <array>

#include <Message.h>
#include <Rect.h>

#include "HostKey.h"
#include "StoredHost.h"

class Prefs;

inline constexpr char kSettingsFileName[] = "Zephly_Client_Settings";
inline constexpr uint32 kSettingsWhat = 'Pref';

// Rectangle, one value: the settings window's frame in screen coordinates.
inline constexpr char kSettingsWindowKey[] = "SettingsWindow";
// int32, one value: minutes between two update passes.
inline constexpr char kUpdateDelayKey[] = "UpdateDelay";

// The names of the host keys, in the order of kHostKeyTable.
inline constexpr auto kHostKeys = [] {
	std::array<const char*, kHostKeyCount> names{};
	for (int32 key = 0; key < kHostKeyCount; key++)
		names[key] = kHostKeyTable[key].name;
	return names;
}();

inline constexpr BRect kFirstRunFrame(10, 40, 320, 200);
inline constexpr int32 kFirstRunDelay = 60;
inline constexpr int32 kMinUpdateDelay = 1;
inline constexpr int32 kMaxUpdateDelay = 2800;

namespace SettingsLayout {

// Whether the host keys are in step: B_OK when each of the seven holds one
// value of its own type for every host, or none of them is there;
// B_BAD_TYPE when one holds values of another type; B_MISMATCHED_VALUES
// when one is missing or holds more or fewer values than another. Only a
// file changed by hand or by another program is out of step; which value
// is missing then cannot be told, so no change may touch such keys.
status_t CheckHostKeys(const BMessage& settings);

// The number of whole hosts: those whose index each of the seven keys holds
// with its own type, so that no host is made of another's values. 0
// without "login" (or any other host key).
int32 CountHosts(const BMessage& settings);

// The most values any host key holds: as many hosts as keys out of step
// name, whole or not.
int32 CountHostEntries(const BMessage& settings);

// Puts the host keys back in step by keeping the whole hosts alone: the
// values behind them, and a key of another type, are dropped.
void KeepWholeHosts(BMessage& settings);

// Host `index`; a value missing there reads as "" or false, for that host
// only.
StoredHost ReadHost(const BMessage& settings, int32 index);

// Appends one value to each host key. Keys out of step, or one that refuses
// its value, refuse the whole host: nothing is changed and the error
// (CheckHostKeys's, or the key's) is returned.
status_t AppendHost(BMessage& settings, const StoredHost& host);

// Overwrites, or removes, the value at `index` of each host key. Keys out
// of step (CheckHostKeys's error) or an index that is no whole host
// (B_BAD_INDEX) change nothing.
status_t ReplaceHost(BMessage& settings, int32 index, const StoredHost& host);
status_t RemoveHost(BMessage& settings, int32 index);

// The first-run defaults: the window frame, then the delay. The host keys
// are left as they are.
void WriteFirstRunDefaults(Prefs& prefs, BRect frame = kFirstRunFrame);

// The stored window frame, or (0, 0, -1, -1) when there is none.
BRect ReadWindowFrame(const BMessage& settings);
// The stored delay, or 0 when there is none.
int32 ReadUpdateDelay(const BMessage& settings);

}

#endif
