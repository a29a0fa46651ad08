#include "SettingsLayout.h"

#include <algorithm>

#include "Prefs.h"

namespace SettingsLayout {

namespace {

std::string
StringAt(const BMessage& settings, const char* key, int32 index)
{
	const char* text = settings.FindString(key, index);
	return text != nullptr ? text : "";
}

// Later errors are dropped, and a later B_OK does not clear the first one.
void
Keep(status_t* first, status_t status)
{
	if (*first == B_OK)
		*first = status;
}

type_code
HostKeyType(int32 key)
{
	return kHostKeyTable[key].type;
}

// What one host key holds: its type and value count, or no type (0) and no
// values when it is missing.
struct KeyInfo {
	type_code type = 0;
	int32 count = 0;

	bool Missing() const { return count == 0; }
};

KeyInfo
InfoOf(const BMessage& settings, int32 key)
{
	KeyInfo info;
	if (settings.GetInfo(kHostKeys[key], &info.type, &info.count) != B_OK)
		info = KeyInfo();
	return info;
}

// The values of the key that count for whole hosts: none when it holds
// another type.
int32
UsableCount(const BMessage& settings, int32 key)
{
	KeyInfo info = InfoOf(settings, key);
	return info.type == HostKeyType(key) ? info.count : 0;
}

}

status_t
CheckHostKeys(const BMessage& settings)
{
	bool anyPresent = false;
	bool anyMissing = false;
	int32 first = -1;
	bool countsDiffer = false;
	for (int32 key = 0; key < kHostKeyCount; key++) {
		KeyInfo info = InfoOf(settings, key);
		if (info.Missing()) {
			anyMissing = true;
			continue;
		}
		anyPresent = true;
		if (info.type != HostKeyType(key))
			return B_BAD_TYPE;
		if (first < 0)
			first = info.count;
		else if (info.count != first)
			countsDiffer = true;
	}
	if (!anyPresent)
		return B_OK;
	return anyMissing || countsDiffer ? B_MISMATCHED_VALUES : B_OK;
}

int32
CountHosts(const BMessage& settings)
{
	int32 whole = UsableCount(settings, 0);
	for (int32 key = 1; key < kHostKeyCount; key++)
		whole = std::min(whole, UsableCount(settings, key));
	return whole;
}

int32
CountHostEntries(const BMessage& settings)
{
	int32 most = 0;
	for (int32 key = 0; key < kHostKeyCount; key++)
		most = std::max(most, InfoOf(settings, key).count);
	return most;
}

void
KeepWholeHosts(BMessage& settings)
{
	const int32 whole = CountHosts(settings);
	for (int32 key = 0; key < kHostKeyCount; key++) {
		KeyInfo info = InfoOf(settings, key);
		if (info.Missing())
			continue;
		if (info.type != HostKeyType(key)) {
			settings.RemoveName(kHostKeys[key]);
			continue;
		}
		// From the end, so that no value moves.
		for (int32 index = info.count - 1; index >= whole; index--)
			settings.RemoveData(kHostKeys[key], index);
	}
}

StoredHost
ReadHost(const BMessage& settings, int32 index)
{
	StoredHost host;
	for (const HostKey& key : kHostKeyTable) {
		if (key.IsText())
			host.*key.storedText = StringAt(settings, key.name, index);
		else
			host.*key.storedSwitch = settings.FindBool(key.name, index);
	}
	return host;
}

status_t
AppendHost(BMessage& settings, const StoredHost& host)
{
	// Appended to keys out of step, a value would land beside another
	// host's values.
	if (status_t step = CheckHostKeys(settings); step != B_OK)
		return step;
	auto append = [&](const HostKey& key) {
		return key.IsText() ? settings.AddString(key.name, host.*key.storedText)
							: settings.AddBool(key.name, host.*key.storedSwitch);
	};
	for (int32 key = 0; key < kHostKeyCount; key++) {
		status_t status = append(kHostKeyTable[key]);
		if (status == B_OK)
			continue;
		// A key that refuses its value refuses the whole host: the values
		// already appended go again, so the arrays stay in step and the
		// message is as it was.
		while (--key >= 0) {
			type_code type;
			int32 count = 0;
			settings.GetInfo(kHostKeys[key], &type, &count);
			settings.RemoveData(kHostKeys[key], count - 1);
		}
		return status;
	}
	return B_OK;
}

namespace {

// Changing one index of keys out of step, or one that only some keys hold,
// would give a host another's values or move one key's values alone.
status_t
CheckWholeHost(const BMessage& settings, int32 index)
{
	if (status_t step = CheckHostKeys(settings); step != B_OK)
		return step;
	return index >= 0 && index < CountHosts(settings) ? B_OK : B_BAD_INDEX;
}

}

status_t
ReplaceHost(BMessage& settings, int32 index, const StoredHost& host)
{
	if (status_t whole = CheckWholeHost(settings, index); whole != B_OK)
		return whole;
	status_t first = B_OK;
	for (const HostKey& key : kHostKeyTable) {
		Keep(&first,
			key.IsText() ? settings.ReplaceString(key.name, index, (host.*key.storedText).c_str())
						 : settings.ReplaceBool(key.name, index, host.*key.storedSwitch));
	}
	return first;
}

status_t
RemoveHost(BMessage& settings, int32 index)
{
	if (status_t whole = CheckWholeHost(settings, index); whole != B_OK)
		return whole;
	status_t first = B_OK;
	for (const char* key : kHostKeys)
		Keep(&first, settings.RemoveData(key, index));
	return first;
}

void
WriteFirstRunDefaults(Prefs& prefs, BRect frame)
{
	prefs.SetRect(kSettingsWindowKey, frame);
	prefs.SetInt32(kUpdateDelayKey, kFirstRunDelay);
}

BRect
ReadWindowFrame(const BMessage& settings)
{
	// Right and bottom lie before left and top, so IsValid() tells this frame from a usable stored
	// one.
	BRect frame(0, 0, -1, -1);
	settings.FindRect(kSettingsWindowKey, &frame);
	return frame;
}

int32
ReadUpdateDelay(const BMessage& settings)
{
	return settings.FindInt32(kUpdateDelayKey, 0);
}

}
