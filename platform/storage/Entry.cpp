/*
 * Names file system entries by absolute path, either as a bare entry_ref or as a BEntry whose
 * parent directory has been checked. BEntry::SetTo makes the path absolute, follows links if
 * asked, and stores the result only once the parent proves to be a directory. The other methods
 * work from that stored path and its status. No file is held open, so Exists and Remove ask the
 * file system anew and may find it changed since SetTo.
 */
#include <Entry.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <Path.h>
#include <StorageDefs.h>

#include "PrivateErrno.h"

using BPrivate::status_from_errno;

// #pragma mark - entry_ref

entry_ref::entry_ref() = default;

// A path that cannot be made absolute leaves the ref empty; name() then returns null and set_name
// refuses to work.
entry_ref::entry_ref(const char* entryPath)
{
	BPath absolute(entryPath);
	if (absolute.InitCheck() == B_OK)
		path = absolute.Path();
}

status_t
entry_ref::set_name(const char* name)
{
	if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr || path.empty())
		return B_BAD_VALUE;
	// Only the last component is replaced: "/data/old" renamed to "new" becomes "/data/new".
	// Nothing on disk is touched.
	size_t slash = path.rfind('/');
	path = path.substr(0, slash + 1) + name;
	return B_OK;
}

const char*
entry_ref::name() const
{
	if (path.empty())
		return nullptr;
	return path.c_str() + path.rfind('/') + 1;
}

// #pragma mark - BEntry

BEntry::BEntry() : fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const char* path, bool traverse) : fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::~BEntry() = default;

status_t
BEntry::InitCheck() const
{
	return fStatus;
}

status_t
BEntry::SetTo(const char* path, bool traverse)
{
	// Cleared first, so a failed SetTo leaves no path from an earlier one.
	fPath.clear();
	BPath absolute(path);
	fStatus = absolute.InitCheck();
	if (fStatus != B_OK)
		return fStatus;
	std::string resolved = absolute.Path();
	if (traverse) {
		// Follows symbolic links; an entry that does not exist stays as named.
		char real[PATH_MAX];
		if (realpath(resolved.c_str(), real) != nullptr)
			resolved = real;
	}
	// An entry may be abstract (not yet on disk) but its directory must exist.
	BPath parent;
	BPath(resolved.c_str()).GetParent(&parent);
	struct stat info;
	// The root has no parent to examine, so it skips both this check and the next.
	if (resolved != "/" && stat(parent.Path() != nullptr ? parent.Path() : "/", &info) != 0) {
		fStatus = status_from_errno(errno);
		return fStatus;
	}
	if (resolved != "/" && !S_ISDIR(info.st_mode)) {
		fStatus = B_NOT_A_DIRECTORY;
		return fStatus;
	}
	fPath = resolved;
	fStatus = B_OK;
	return fStatus;
}

bool
BEntry::Exists() const
{
	struct stat info;
	// lstat looks at a link itself, so a link whose target is gone still exists.
	return fStatus == B_OK && lstat(fPath.c_str(), &info) == 0;
}

status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	ref->path = fPath;
	return B_OK;
}

status_t
BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(fPath.c_str());
}

status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	// The caller's buffer holds B_FILE_NAME_LENGTH bytes by convention.
	const char* leaf = fPath.c_str() + fPath.rfind('/') + 1;
	// For the root the leaf is empty, and the caller gets just the NUL.
	size_t length = std::strlen(leaf);
	if (length >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	std::memcpy(buffer, leaf, length + 1);
	return B_OK;
}

status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	struct stat info;
	// lstat keeps a link to a directory from being taken for a directory: the link is unlinked and
	// its target stays. A directory that is not empty makes rmdir fail, and that error is
	// returned.
	if (lstat(fPath.c_str(), &info) != 0)
		return status_from_errno(errno);
	int result = S_ISDIR(info.st_mode) ? rmdir(fPath.c_str()) : unlink(fPath.c_str());
	return result != 0 ? status_from_errno(errno) : B_OK;
}
