#include "SettingsLayout.h"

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

}

int32
CountHosts(const BMessage& settings)
{
	type_code type;
	int32 count = 0;
	if (settings.GetInfo(kLoginKey, &type, &count) != B_OK)
		return 0;
	return count;
}

StoredHost
ReadHost(const BMessage& settings, int32 index)
{
	StoredHost host;
	host.login = StringAt(settings, kLoginKey, index);
	host.password = StringAt(settings, kPasswordKey, index);
	host.hostname = StringAt(settings, kHostnameKey, index);
	host.domain = StringAt(settings, kDomainKey, index);
	host.group = StringAt(settings, kGroupKey, index);
	host.proxy = settings.FindBool(kProxyKey, index);
	host.nat = settings.FindBool(kNatKey, index);
	return host;
}

status_t
AppendHost(BMessage& settings, const StoredHost& host)
{
	// In the order of kHostKeys: five texts, then two switches.
	const std::string* texts[] = {&host.login, &host.password, &host.hostname, &host.domain,
		&host.group};
	const bool switches[] = {host.proxy, host.nat};
	constexpr int32 kTextCount = 5;
	// Keys 0 to 4 index the texts directly; keys 5 and 6 become switches[0] and switches[1].
	auto append = [&](int32 key) {
		return key < kTextCount ? settings.AddString(kHostKeys[key], *texts[key])
								: settings.AddBool(kHostKeys[key], switches[key - kTextCount]);
	};
	for (int32 key = 0; key < kHostKeyCount; key++) {
		status_t status = append(key);
		if (status == B_OK)
			continue;
		// A key that refuses its value (it holds another type) refuses the
		// whole host: the values already appended go again, so the arrays
		// stay in step and the message is as it was.
		while (--key >= 0) {
			type_code type;
			int32 count = 0;
			settings.GetInfo(kHostKeys[key], &type, &count);
			// The last value is the one this call appended: with a count of 3, index 2 goes and
			// the two older hosts stay.
			settings.RemoveData(kHostKeys[key], count - 1);
		}
		return status;
	}
	return B_OK;
}

status_t
ReplaceHost(BMessage& settings, int32 index, const StoredHost& host)
{
	status_t first = B_OK;
	Keep(&first, settings.ReplaceString(kLoginKey, index, host.login.c_str()));
	Keep(&first, settings.ReplaceString(kPasswordKey, index, host.password.c_str()));
	Keep(&first, settings.ReplaceString(kHostnameKey, index, host.hostname.c_str()));
	Keep(&first, settings.ReplaceString(kDomainKey, index, host.domain.c_str()));
	Keep(&first, settings.ReplaceString(kGroupKey, index, host.group.c_str()));
	Keep(&first, settings.ReplaceBool(kProxyKey, index, host.proxy));
	Keep(&first, settings.ReplaceBool(kNatKey, index, host.nat));
	return first;
}

status_t
RemoveHost(BMessage& settings, int32 index)
{
	status_t first = B_OK;
	// Removal moves later values down one place, so after host 1 goes, host 2 is read at index 1.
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
