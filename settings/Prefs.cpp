#include "Prefs.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <File.h>
#include <FileSaving.h>
#include <FindDirectory.h>
#include <StderrLine.h>

#include "SettingsLayout.h"

namespace {

constexpr char kDamagedSuffix[] = ".damaged";

// Stores are made one at a time, on the settings window's thread or in its
// constructor; atomics keep a listener set early and a tool's use honest
// without a lock.
std::atomic<PrefsNoticeListener> sListener{nullptr};
std::atomic<bool> sSaveFailing{false};

std::string
Reason(status_t status)
{
	if (status == B_IS_A_DIRECTORY)
		return "it is a directory";
	if (status == B_BAD_TYPE)
		return "it is not a regular file";
	return strerror(status);
}

// How many of the hosts an out-of-step file named were whole.
std::string
WholeHosts(int32 kept, int32 named)
{
	const std::string hosts = std::to_string(named) + (named == 1 ? " host" : " hosts");
	if (kept == 0)
		return "none of its " + hosts;
	return "only the first " + std::to_string(kept) + " of its " + hosts
		+ ", whose values are all there";
}
}

Prefs::Prefs() :
	BMessage(kSettingsWhat),
	path(),
	saveRefusal(B_NO_INIT),
	damage(kIntact),
	hostsKept(0),
	hostsNamed(0),
	status(B_NO_INIT)
{
	// A failure of either step leaves `path` empty, so the open below fails
	// and `status` takes its error. A fresh account has no settings
	// directory yet: it is made, owner-only.
	find_directory(B_USER_SETTINGS_DIRECTORY, &path, true, nullptr);
	path.Append(kSettingsFileName, false);

	BFile file(path.Path(), B_READ_WRITE | B_CREATE_FILE);
	status = file.InitCheck();
	saveRefusal = status;
	if (status != B_OK)
		return;
	status = Unflatten(&file);
	off_t size = 0;
	if (status != B_OK && file.GetSize(&size) == B_OK && size > 0)
		damage = kUnreadable;
	if (status == B_OK && SettingsLayout::CheckHostKeys(*this) != B_OK) {
		// Which value is missing cannot be told: any change would pair
		// values of different hosts. The store holds the whole hosts alone,
		// in step; the file's bytes are kept before they are replaced.
		damage = kHostsOutOfStep;
		hostsKept = SettingsLayout::CountHosts(*this);
		hostsNamed = SettingsLayout::CountHostEntries(*this);
		SettingsLayout::KeepWholeHosts(*this);
	}
}

Prefs::~Prefs()
{
	Save();
}

void
Prefs::SetNoticeListener(PrefsNoticeListener listener)
{
	sListener.store(listener);
}

void
Prefs::Tell(PrefsNotice::Kind kind, const std::string& text)
{
	bool first = true;
	if (kind == PrefsNotice::kSaveFailed)
		first = !sSaveFailing.exchange(true);
	// A damaged file kept aside loses nothing; a save that failed does.
	write_stderr_line(
		kind == PrefsNotice::kSaveFailed ? LinePriority::kError : LinePriority::kWarning, text);
	PrefsNoticeListener listener = sListener.load();
	if (listener != nullptr)
		listener(PrefsNotice{kind, text, first});
}

// The whole message is flattened in memory and replaces the file in one
// step (FileSaving.h), so a crash or a full disk leaves the old content or
// the new one, never a mix; in a folder that lets no file be made, it is
// written into the file itself instead, so that no change is lost there.
// Before a file that did not load is first written over, its bytes are kept
// beside it.
void
Prefs::Save()
{
	std::string file = path.Path() != nullptr ? path.Path() : kSettingsFileName;
	if (saveRefusal != B_OK) {
		Tell(PrefsNotice::kSaveFailed,
			"The settings were not saved: the settings file " + file + " cannot be opened for"
				" reading and writing (" + Reason(saveRefusal) + "); it was left as it is.");
		return;
	}

	ssize_t size = FlattenedSize();
	std::vector<char> flat(static_cast<size_t>(size));
	status_t flattened = Flatten(flat.data(), size);
	if (flattened != B_OK) {
		Tell(PrefsNotice::kSaveFailed,
			"The settings were not saved to " + file + " (" + strerror(flattened)
				+ "); the file keeps its last saved content.");
		return;
	}

	if (damage != kIntact) {
		BPath copy;
		status_t kept = keep_file_copy(file.c_str(), kDamagedSuffix, &copy);
		if (kept != B_OK) {
			Tell(PrefsNotice::kSaveFailed,
				"The settings were not saved: the settings file " + file + " is "
					+ (damage == kUnreadable ? "damaged" : "out of step")
					+ " and no copy of it could be kept (" + strerror(kept)
					+ "); it was left as it is.");
			return;
		}
		if (damage == kUnreadable) {
			Tell(PrefsNotice::kDamagedFileKept,
				"The settings file " + file + " was damaged and could not be read; its content"
					" was kept in " + copy.Path() + ", and the settings start afresh.");
		} else {
			Tell(PrefsNotice::kDamagedFileKept,
				"The settings file " + file + " was out of step (its host keys did not hold one"
					" value each for every host); its content was kept in " + copy.Path()
					+ ", and the settings keep " + WholeHosts(hostsKept, hostsNamed) + ".");
		}
		damage = kIntact;
	}

	// A save killed before its rename left a whole copy, passwords and all;
	// every save, the one that changes nothing included, clears them away.
	remove_abandoned_new_files(file.c_str());

	// A store that changed nothing (the settings window's at every start)
	// leaves the file as it is: a replacement would cost two syncs on the
	// program's way to its window and tray icon, and change no byte.
	if (file_holds_contents(file.c_str(), flat.data(), flat.size())) {
		sSaveFailing.store(false);
		return;
	}

	status_t saved = replace_file_contents(file.c_str(), flat.data(), flat.size());
	if (saved != B_OK) {
		Tell(PrefsNotice::kSaveFailed,
			"The settings were not saved to " + file + " (" + Reason(saved)
				+ "); the file keeps its last saved content.");
		return;
	}
	sSaveFailing.store(false);
}

status_t
Prefs::SetFlat(const char* name, const BFlattenable* value)
{
	if (HasFlat(name, value))
		return ReplaceFlat(name, 0, value);
	return AddFlat(name, value, 1);
}

status_t
Prefs::SetMessage(const char* name, const BMessage* value)
{
	if (HasMessage(name, 0))
		return ReplaceMessage(name, 0, value);
	return AddMessage(name, value);
}

status_t
Prefs::SetRect(const char* name, BRect value)
{
	if (HasRect(name, 0))
		return ReplaceRect(name, 0, value);
	return AddRect(name, value);
}

status_t
Prefs::SetPoint(const char* name, BPoint value)
{
	if (HasPoint(name, 0))
		return ReplacePoint(name, 0, value);
	return AddPoint(name, value);
}

status_t
Prefs::SetString(const char* name, const char* value)
{
	if (HasString(name, 0))
		return ReplaceString(name, 0, value);
	return AddString(name, value);
}

status_t
Prefs::SetDouble(const char* name, double value)
{
	if (HasDouble(name, 0))
		return ReplaceDouble(name, 0, value);
	return AddDouble(name, value);
}

status_t
Prefs::SetFloat(const char* name, float value)
{
	if (HasFloat(name, 0))
		return ReplaceFloat(name, 0, value);
	return AddFloat(name, value);
}

status_t
Prefs::SetInt64(const char* name, int64 value)
{
	if (HasInt64(name, 0))
		return ReplaceInt64(name, 0, value);
	return AddInt64(name, value);
}

status_t
Prefs::SetInt32(const char* name, int32 value)
{
	if (HasInt32(name, 0))
		return ReplaceInt32(name, 0, value);
	return AddInt32(name, value);
}

status_t
Prefs::SetInt16(const char* name, int16 value)
{
	if (HasInt16(name, 0))
		return ReplaceInt16(name, 0, value);
	return AddInt16(name, value);
}

status_t
Prefs::SetInt8(const char* name, int8 value)
{
	if (HasInt8(name, 0))
		return ReplaceInt8(name, 0, value);
	return AddInt8(name, value);
}

status_t
Prefs::SetBool(const char* name, bool value)
{
	if (HasBool(name, 0))
		return ReplaceBool(name, 0, value);
	return AddBool(name, value);
}
