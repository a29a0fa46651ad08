#include "Prefs.h"

#include <vector>

#include <File.h>
#include <FindDirectory.h>

#include "SettingsLayout.h"

namespace {

// The file holds account passwords.
constexpr mode_t kOwnerOnly = 0600;

}

Prefs::Prefs() : BMessage(kSettingsWhat), path(), status(B_NO_INIT)
{
	// A failure of either step leaves `path` empty, so the open below fails
	// and `status` takes its error.
	find_directory(B_USER_SETTINGS_DIRECTORY, &path, false, nullptr);
	path.Append(kSettingsFileName, false);

	BFile file(path.Path(), B_READ_WRITE | B_CREATE_FILE);
	status = file.InitCheck();
	if (status == B_OK)
		status = Unflatten(&file);
}

Prefs::~Prefs()
{
	Save();
}

// The old content is written over in place, never emptied first, so a
// shorter message leaves the old tail behind it (a reader takes one message
// and stops at its stated length). To keep a full disk from leaving a header
// that promises more than the file holds, the whole message is flattened in
// memory and the file's space reserved before the first byte is written;
// when the reservation fails the old content stays as it was.
void
Prefs::Save() const
{
	BFile file(path.Path(), B_WRITE_ONLY | B_CREATE_FILE);
	if (file.InitCheck() != B_OK)
		return;
	file.SetPermissions(kOwnerOnly);

	ssize_t size = FlattenedSize();
	std::vector<char> flat(static_cast<size_t>(size));
	if (Flatten(flat.data(), size) != B_OK)
		return;
	status_t reserved = file.Reserve(size);
	// A file system that cannot reserve space still gets the save.
	if (reserved != B_OK && reserved != B_UNSUPPORTED)
		return;
	if (file.WriteAtExactly(0, flat.data(), flat.size()) != B_OK)
		return;
	file.Sync();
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
