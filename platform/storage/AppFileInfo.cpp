/*
 * Reads an application's identity from a file's resources and copies it into storage the caller
 * provides. SetTo opens the resources and keeps them only when that succeeds, and the status it
 * records decides whether the getters may look anything up. The getters check in one order: the
 * arguments, that status, the lookup through Find, then the form of the stored data. Output is
 * written only after these checks pass, so a failed call leaves the caller's storage as it was.
 */
#include "AppFileInfo.h"

#include <cstring>

#include <Bitmap.h>
#include <Resources.h>
#include <TypeConstants.h>

namespace {

constexpr const char* kSignatureName = "BEOS:APP_SIG";
constexpr const char* kTypeName = "BEOS:TYPE";
constexpr const char* kFlagsName = "BEOS:APP_FLAGS";
constexpr const char* kVersionName = "BEOS:APP_VERSION";
constexpr const char* kLargeIconName = "BEOS:L:STD_ICON";
constexpr const char* kMiniIconName = "BEOS:M:STD_ICON";
constexpr size_t kVersionRecordSize = 340;

// Builds the value from single bytes, lowest first, so neither the host's byte order nor the
// alignment of p matters: bytes 01 02 00 00 give 0x0201, which is 513.
uint32
read32(const uint8* p)
{
	return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8)
		| (static_cast<uint32>(p[2]) << 16) | (static_cast<uint32>(p[3]) << 24);
}

}  // namespace

BAppFileInfo::BAppFileInfo() : fStatus(B_NO_INIT)
{
}

BAppFileInfo::BAppFileInfo(BFile* file) : fStatus(B_NO_INIT)
{
	SetTo(file);
}

BAppFileInfo::~BAppFileInfo() = default;

status_t
BAppFileInfo::SetTo(BFile* file)
{
	auto resources = std::make_unique<BResources>(file);
	fStatus = resources->InitCheck();
	// A failed open also drops the resources of an earlier SetTo, so no getter can answer from the
	// previous file.
	fResources = fStatus == B_OK ? std::move(resources) : nullptr;
	return fStatus;
}

status_t
BAppFileInfo::SetTo(const char* path)
{
	auto resources = std::make_unique<BResources>(path);
	fStatus = resources->InitCheck();
	fResources = fStatus == B_OK ? std::move(resources) : nullptr;
	return fStatus;
}

status_t
BAppFileInfo::InitCheck() const
{
	return fStatus;
}

// Null stands both for no open resources and for a failed lookup; callers test fStatus beforehand,
// so they can report the second as B_NAME_NOT_FOUND.
const void*
BAppFileInfo::Find(type_code type, const char* name, size_t* size) const
{
	if (!fResources)
		return nullptr;
	return fResources->LoadResource(type, name, size);
}

status_t
BAppFileInfo::GetString(type_code type, const char* name, char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	size_t size = 0;
	const char* data = static_cast<const char*>(Find(type, name, &size));
	if (data == nullptr)
		return B_NAME_NOT_FOUND;
	// The stored text ends with its NUL; a text without one, or too long
	// for the caller's buffer, is damaged.
	const void* end = std::memchr(data, '\0', size);
	if (end == nullptr)
		return B_BAD_DATA;
	const size_t length = static_cast<size_t>(static_cast<const char*>(end) - data);
	// The length excludes the NUL. With a limit of 256, a text of 255 characters still fits, its
	// NUL taking the last byte, and one of 256 is refused.
	if (length >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	std::memcpy(buffer, data, length + 1);
	return B_OK;
}

status_t
BAppFileInfo::GetSignature(char* signature) const
{
	return GetString(B_MIME_STRING_TYPE, kSignatureName, signature);
}

status_t
BAppFileInfo::GetType(char* type) const
{
	return GetString(B_MIME_STRING_TYPE, kTypeName, type);
}

status_t
BAppFileInfo::GetAppFlags(uint32* flags) const
{
	if (flags == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	size_t size = 0;
	const void* data = Find(B_APP_FLAGS_TYPE, kFlagsName, &size);
	if (data == nullptr)
		return B_NAME_NOT_FOUND;
	if (size != sizeof(uint32))
		return B_BAD_DATA;
	*flags = read32(static_cast<const uint8*>(data));
	return B_OK;
}

status_t
BAppFileInfo::GetVersionInfo(version_info* info, version_kind kind) const
{
	if (info == nullptr || (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND))
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	size_t size = 0;
	const uint8* data = static_cast<const uint8*>(Find(B_VERSION_INFO_TYPE, kVersionName, &size));
	if (data == nullptr)
		return B_NAME_NOT_FOUND;
	// The application's record comes first and the system's second. A resource of 340 bytes
	// therefore answers for the application kind, while the system kind needs 680 and gets
	// B_BAD_DATA.
	const size_t recordIndex = kind == B_SYSTEM_VERSION_KIND ? 1 : 0;
	if (size < (recordIndex + 1) * kVersionRecordSize)
		return B_BAD_DATA;

	const uint8* record = data + recordIndex * kVersionRecordSize;
	info->major = read32(record);
	info->middle = read32(record + 4);
	info->minor = read32(record + 8);
	info->variety = read32(record + 12);
	info->internal = read32(record + 16);
	// The five numbers take 20 bytes, so the short text starts at offset 20 and the long one at
	// 84, ending at 340, the record's size.
	std::memcpy(info->short_info, record + 20, sizeof(info->short_info));
	std::memcpy(info->long_info, record + 20 + sizeof(info->short_info), sizeof(info->long_info));
	// A caller may print the texts; a damaged record must not run past them.
	info->short_info[sizeof(info->short_info) - 1] = '\0';
	info->long_info[sizeof(info->long_info) - 1] = '\0';
	return B_OK;
}

status_t
BAppFileInfo::GetIcon(BBitmap* icon, icon_size size) const
{
	if (icon == nullptr || (size != B_MINI_ICON && size != B_LARGE_ICON))
		return B_BAD_VALUE;
	const BRect bounds = icon->Bounds();
	// A BRect includes both edges: a bitmap 16 pixels wide spans 0 to 15 and has a Width() of 15,
	// hence the added one.
	if (icon->InitCheck() != B_OK || icon->ColorSpace() != B_CMAP8
		|| bounds.Width() + 1 != static_cast<float>(size)
		|| bounds.Height() + 1 != static_cast<float>(size))
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;

	const bool large = size == B_LARGE_ICON;
	size_t dataSize = 0;
	const uint8* data = static_cast<const uint8*>(Find(large ? B_LARGE_ICON_TYPE : B_MINI_ICON_TYPE,
		large ? kLargeIconName : kMiniIconName, &dataSize));
	if (data == nullptr)
		return B_NAME_NOT_FOUND;
	const size_t side = static_cast<size_t>(size);
	// Each pixel is one byte, so a mini icon must hold exactly 256 bytes and a large one 1024.
	if (dataSize != side * side)
		return B_BAD_DATA;

	uint8* bits = static_cast<uint8*>(icon->Bits());
	// Stored rows follow each other without gaps, while the bitmap's rows are BytesPerRow() apart
	// and may be padded, so each row is copied on its own.
	for (size_t row = 0; row < side; row++)
		std::memcpy(bits + row * static_cast<size_t>(icon->BytesPerRow()), data + row * side, side);
	return B_OK;
}
