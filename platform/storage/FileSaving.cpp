#include <FileSaving.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <File.h>
#include <Path.h>

#include "PrivateErrno.h"
#include "PrivateFileSwitches.h"

using BPrivate::status_from_errno;

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
// Tries before giving up on finding a free name; each try is a fresh
// random name (temporary files) or the next number (copies).
constexpr int kNameAttempts = 100;
constexpr int kCopyNumbers = 10000;

// The file that a save replaces: `path` itself, or the end of the chain of
// symbolic links that starts there.
status_t
ResolveTarget(const char* path, std::string* target)
{
	struct stat info;
	if (lstat(path, &info) != 0) {
		if (errno != ENOENT)
			return status_from_errno(errno);
		*target = path;
		return B_OK;
	}
	if (!S_ISLNK(info.st_mode)) {
		if (!S_ISREG(info.st_mode))
			return S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_BAD_TYPE;
		*target = path;
		return B_OK;
	}
	char resolved[PATH_MAX];
	if (realpath(path, resolved) == nullptr)
		return errno == ENOENT ? B_BAD_TYPE : status_from_errno(errno);
	if (stat(resolved, &info) != 0)
		return status_from_errno(errno);
	if (!S_ISREG(info.st_mode))
		return S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_BAD_TYPE;
	*target = resolved;
	return B_OK;
}

std::string
DirectoryOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

// fsync, unless the process has turned syncing off.
status_t
SyncDescriptor(int descriptor)
{
	if (!BPrivate::file_sync_enabled())
		return B_OK;
	int result;
	do {
		result = fsync(descriptor);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? status_from_errno(errno) : B_OK;
}

status_t
TruncateDescriptor(int descriptor, off_t size)
{
	int result;
	do {
		result = ftruncate(descriptor, size);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? status_from_errno(errno) : B_OK;
}

// Writes bytes [from, to) of `bytes` at the same offsets of the file.
status_t
WriteRange(int descriptor, const char* bytes, off_t from, off_t to)
{
	while (from < to) {
		ssize_t put = pwrite(descriptor, bytes + from, static_cast<size_t>(to - from), from);
		if (put < 0 && errno == EINTR)
			continue;
		if (put < 0)
			return status_from_errno(errno);
		if (put == 0)
			return B_IO_ERROR;
		from += put;
	}
	return B_OK;
}

// The rename is on disk only once the directory is synced.
status_t
SyncDirectory(const std::string& directory)
{
	if (!BPrivate::file_sync_enabled())
		return B_OK;
	int descriptor;
	do {
		descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0)
		return status_from_errno(errno);
	status_t status = SyncDescriptor(descriptor);
	close(descriptor);
	return status;
}

constexpr char kNameDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kRandomLength = 8;

std::string
RandomName(const std::string& prefix)
{
	std::random_device seed;
	std::mt19937_64 random(seed());
	std::string name = prefix;
	for (size_t i = 0; i < kRandomLength; i++)
		name += kNameDigits[random() % (sizeof(kNameDigits) - 1)];
	return name;
}

// The prefix of every new file that a save of `target` names beside it.
std::string
NewFilePrefix(const std::string& directory, const std::string& target)
{
	return directory + "/." + target.substr(target.rfind('/') + 1) + ".new-";
}

// A name that RandomName gives after `prefix` (the leaf part only).
bool
IsNewFileName(const char* name, const std::string& prefix)
{
	if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
		return false;
	const char* random = name + prefix.size();
	return std::strlen(random) == kRandomLength
		&& std::strspn(random, kNameDigits) == kRandomLength;
}

// Every save holds an exclusive flock on its new file from before the file
// has a name until after the rename, so a file that another process can
// lock is one whose save is over: its saver died (the kernel drops the lock
// with it) or never locked it. A lock, and not a pid in the name, because
// it needs no liveness guess across pid namespaces or reused pids, and
// keeps the name that earlier versions left. Never a waiting lock: the
// other side only ever tries (LOCK_NB), so no save waits on another.
bool
TryLockNewFile(int descriptor)
{
	int result;
	do {
		result = flock(descriptor, LOCK_EX | LOCK_NB);
	} while (result != 0 && errno == EINTR);
	return result == 0;
}

// Whether the error of making a file in a directory says that the directory
// lets no file be made there, whatever its name or size: the user may not
// write it (EACCES), a mandatory access rule or an immutable directory
// forbids it (EPERM), or its file system is mounted read-only (EROFS) while
// the file itself, opened for writing, may lie on another mount. A full
// disk, a quota or an input/output error is none of these: writing in
// place would not help there and could leave a mix.
bool
DirectoryMakesNoFile(int error)
{
	return error == EACCES || error == EPERM || error == EROFS;
}

void
CloseDescriptor(int descriptor)
{
	// close() is not retried on EINTR on Linux: the descriptor is gone.
	close(descriptor);
}

// Reserves, writes and syncs all of `data` through a plain descriptor.
status_t
WriteDescriptor(int descriptor, const void* data, size_t size)
{
	status_t injected = BPrivate::file_reserve_failure();
	if (injected != B_OK)
		return injected;
	if (size > 0) {
		int result;
		do {
			result = fallocate(descriptor, 0, 0, static_cast<off_t>(size));
		} while (result != 0 && errno == EINTR);
		// A file system that cannot reserve space still gets the content.
		if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
			return status_from_errno(errno);
	}
	status_t status = WriteRange(descriptor, static_cast<const char*>(data), 0,
		static_cast<off_t>(size));
	return status != B_OK ? status : SyncDescriptor(descriptor);
}

// The new content in a file without a name (O_TMPFILE) until it is whole and
// synced: a crash before then leaves nothing behind. Locked (TryLockNewFile)
// before it gets a random name beside the target, and until it is renamed
// over it. B_UNSUPPORTED where the file system or a missing /proc does not
// allow this. `createError` gets the errno of a failed creation, else 0.
status_t
ReplaceThroughUnnamedFile(const std::string& directory, const std::string& target,
	const std::string& prefix, const void* data, size_t size, int* createError)
{
	*createError = 0;
	int descriptor;
	do {
		descriptor = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnerOnly);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0) {
		*createError = errno;
		if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)
			return B_UNSUPPORTED;
		return status_from_errno(errno);
	}
	// The umask may have narrowed the mode further (0400, say).
	status_t status = fchmod(descriptor, kOwnerOnly) != 0 ? status_from_errno(errno) : B_OK;
	if (status == B_OK)
		status = WriteDescriptor(descriptor, data, size);
	if (status != B_OK) {
		CloseDescriptor(descriptor);
		return status;
	}
	// Nothing else can hold a file without a name; a file system without
	// locks saves all the same (its leftovers are then never removed).
	TryLockNewFile(descriptor);
	std::string self = "/proc/self/fd/" + std::to_string(descriptor);
	std::string named;
	int linked = -1;
	for (int attempt = 0; attempt < kNameAttempts && linked != 0; attempt++) {
		named = RandomName(prefix);
		linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW);
		if (linked != 0 && errno != EEXIST)
			break;
	}
	if (linked != 0) {
		int linkError = errno;
		CloseDescriptor(descriptor);
		return linkError == ENOENT ? B_UNSUPPORTED : status_from_errno(linkError);
	}
	if (rename(named.c_str(), target.c_str()) != 0) {
		status = status_from_errno(errno);
		unlink(named.c_str());
	}
	// Only now may the name, gone or not, be taken for a leftover.
	CloseDescriptor(descriptor);
	return status != B_OK ? status : SyncDirectory(directory);
}

// The new content in a new file with a random name beside the target,
// created exclusively (so it is ours, owner-only from its creation), locked
// (TryLockNewFile) and renamed over the target. A crash before the rename
// leaves that file. `createError` gets the errno of a failed creation,
// else 0.
status_t
ReplaceThroughNamedFile(const std::string& directory, const std::string& target,
	const std::string& prefix, const void* data, size_t size, int* createError)
{
	*createError = 0;
	std::string named;
	int descriptor = -1;
	for (int attempt = 0; attempt < kNameAttempts && descriptor < 0; attempt++) {
		named = RandomName(prefix);
		do {
			descriptor = open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
				kOwnerOnly);
		} while (descriptor < 0 && errno == EINTR);
		if (descriptor < 0 && errno != EEXIST)
			break;
		if (descriptor < 0)
			continue;
		// Between the creation and the lock, another save may have taken
		// the new file for a leftover: it holds the lock while it removes
		// it, or has removed it. Such a file is left to it; another name
		// is tried.
		struct stat info;
		bool taken = !TryLockNewFile(descriptor) && errno == EWOULDBLOCK;
		if (taken || fstat(descriptor, &info) != 0 || info.st_nlink == 0) {
			CloseDescriptor(descriptor);
			descriptor = -1;
			errno = EEXIST;
		}
	}
	if (descriptor < 0) {
		*createError = errno;
		return status_from_errno(errno);
	}
	status_t status = fchmod(descriptor, kOwnerOnly) != 0 ? status_from_errno(errno) : B_OK;
	if (status == B_OK)
		status = WriteDescriptor(descriptor, data, size);
	if (status == B_OK && rename(named.c_str(), target.c_str()) != 0)
		status = status_from_errno(errno);
	if (status != B_OK)
		unlink(named.c_str());
	// Only now may the name, gone or not, be taken for a leftover.
	CloseDescriptor(descriptor);
	return status != B_OK ? status : SyncDirectory(directory);
}

// Writes the whole content into the target itself, for a directory that lets
// no new file be made beside it. Only a regular file of this user, narrowed
// to its owner before any byte goes in: the passwords never land in a file
// that another user owns and could open up. What the file must grow by is
// written first, past its old end, so a full disk or a file-size limit fails
// while the old content is still whole (the length it had is then put
// back). The file is then truncated to the new length: a reader would
// ignore a longer tail (the message states its own length), but that tail
// would keep a removed host's password on disk. A crash during the
// overwrite itself can leave a mix; there is no other place to write to.
status_t
WriteInPlace(const std::string& target, const void* data, size_t size)
{
	int descriptor;
	do {
		descriptor = open(target.c_str(),
			O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0)
		return status_from_errno(errno);
	struct stat info;
	status_t status = B_OK;
	if (fstat(descriptor, &info) != 0)
		status = status_from_errno(errno);
	else if (!S_ISREG(info.st_mode))
		status = B_BAD_TYPE;
	else if (info.st_uid != geteuid())
		status = B_PERMISSION_DENIED;
	else if (fchmod(descriptor, kOwnerOnly) != 0)
		status = status_from_errno(errno);
	else
		status = BPrivate::file_reserve_failure();
	if (status != B_OK) {
		CloseDescriptor(descriptor);
		return status;
	}

	const off_t oldSize = info.st_size;
	const off_t newSize = static_cast<off_t>(size);
	const char* bytes = static_cast<const char*>(data);
	if (newSize > oldSize) {
		status = WriteRange(descriptor, bytes, oldSize, newSize);
		if (status != B_OK) {
			(void)TruncateDescriptor(descriptor, oldSize);
			CloseDescriptor(descriptor);
			return status;
		}
	}
	status = WriteRange(descriptor, bytes, 0, std::min(oldSize, newSize));
	if (status == B_OK && newSize < oldSize)
		status = TruncateDescriptor(descriptor, newSize);
	if (status == B_OK)
		status = SyncDescriptor(descriptor);
	CloseDescriptor(descriptor);
	return status;
}

// Removes `name` in `directory` when it is a regular file of this user that
// no save in progress holds (TryLockNewFile). Never follows a link.
void
RemoveLeftover(int directory, const char* name)
{
	struct stat named;
	if (fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
		|| named.st_uid != geteuid())
		return;
	int descriptor;
	do {
		// Writable where it can be: some file systems lock only so.
		descriptor = openat(directory, name,
			O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
		if (descriptor < 0 && errno == EACCES)
			descriptor = openat(directory, name,
				O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0)
		return;
	struct stat held;
	// The name must still be the file locked, so a file renamed over the
	// target meanwhile, or another put in its place, stays.
	if (fstat(descriptor, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino
		&& TryLockNewFile(descriptor) && fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0
		&& named.st_dev == held.st_dev && named.st_ino == held.st_ino)
		unlinkat(directory, name, 0);
	CloseDescriptor(descriptor);
}

// Streams, so that a file of any size is copied without holding it whole.
status_t
CopyAll(BFile& source, BFile& copy)
{
	std::vector<char> buffer(64 * 1024);
	off_t position = 0;
	for (;;) {
		ssize_t got = source.ReadAt(position, buffer.data(), buffer.size());
		if (got < 0)
			return static_cast<status_t>(got);
		if (got == 0)
			break;
		size_t done = 0;
		while (done < static_cast<size_t>(got)) {
			ssize_t put = copy.WriteAt(position + static_cast<off_t>(done), buffer.data() + done,
				static_cast<size_t>(got) - done);
			if (put < 0)
				return static_cast<status_t>(put);
			if (put == 0)
				return B_IO_ERROR;
			done += static_cast<size_t>(put);
		}
		position += got;
	}
	return copy.Sync();
}

}

status_t
replace_file_contents(const char* path, const void* data, size_t size)
{
	if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0))
		return B_BAD_VALUE;
	std::string target;
	status_t status = ResolveTarget(path, &target);
	if (status != B_OK)
		return status;
	std::string directory = DirectoryOf(target);
	const std::string prefix = NewFilePrefix(directory, target);

	int createError = 0;
	status = ReplaceThroughUnnamedFile(directory, target, prefix, data, size, &createError);
	if (status != B_UNSUPPORTED && !DirectoryMakesNoFile(createError))
		return status;

	status = ReplaceThroughNamedFile(directory, target, prefix, data, size, &createError);
	if (!DirectoryMakesNoFile(createError))
		return status;
	status_t inPlace = WriteInPlace(target, data, size);
	// A file that is not there cannot be written in place: the folder's
	// refusal is the reason then.
	return inPlace == B_ENTRY_NOT_FOUND ? status : inPlace;
}

void
remove_abandoned_new_files(const char* path)
{
	if (path == nullptr || path[0] == '\0')
		return;
	std::string target;
	if (ResolveTarget(path, &target) != B_OK)
		return;
	const std::string directory = DirectoryOf(target);
	const std::string prefix = NewFilePrefix(directory, target);
	const std::string leafPrefix = prefix.substr(prefix.rfind('/') + 1);
	int descriptor;
	do {
		descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0)
		return;
	// The listing is read whole first: removing names while reading it
	// may make readdir skip or repeat entries.
	std::vector<std::string> names;
	int listed = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
	DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
	if (listing == nullptr && listed >= 0)
		CloseDescriptor(listed);
	while (listing != nullptr) {
		dirent* entry = readdir(listing);
		if (entry == nullptr)
			break;
		if (IsNewFileName(entry->d_name, leafPrefix))
			names.emplace_back(entry->d_name);
	}
	if (listing != nullptr)
		closedir(listing);
	for (const std::string& name : names)
		RemoveLeftover(descriptor, name.c_str());
	CloseDescriptor(descriptor);
}

bool
file_holds_contents(const char* path, const void* data, size_t size)
{
	if (path == nullptr || (data == nullptr && size > 0))
		return false;
	int descriptor;
	do {
		descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0)
		return false;
	struct stat status;
	bool same = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)
		&& (status.st_mode & 07777) == kOwnerOnly && status.st_uid == geteuid()
		&& status.st_size == static_cast<off_t>(size);
	// One byte more than expected tells a file that grew meanwhile.
	std::vector<char> held(same ? size + 1 : 0);
	size_t got = 0;
	while (same && got < held.size()) {
		ssize_t count = read(descriptor, held.data() + got, held.size() - got);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			break;
		got += static_cast<size_t>(count);
	}
	CloseDescriptor(descriptor);
	return same && got == size && (size == 0 || std::memcmp(held.data(), data, size) == 0);
}

status_t
keep_file_copy(const char* path, const char* suffix, BPath* copy)
{
	if (path == nullptr || suffix == nullptr || copy == nullptr)
		return B_BAD_VALUE;
	BFile source(path, B_READ_ONLY);
	status_t status = source.InitCheck();
	if (status != B_OK)
		return status;

	std::string base = std::string(path) + suffix;
	BFile file;
	std::string name;
	for (int number = 0; number < kCopyNumbers; number++) {
		name = number == 0 ? base : base + "-" + std::to_string(number);
		status = file.SetTo(name.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		if (status != B_FILE_EXISTS)
			break;
	}
	if (status != B_OK)
		return status;
	status = CopyAll(source, file);
	file.Unset();
	if (status != B_OK) {
		// A partial copy is no copy; its name is free again.
		unlink(name.c_str());
		return status;
	}
	status = SyncDirectory(DirectoryOf(name));
	if (status != B_OK)
		return status;
	return copy->SetTo(name.c_str());
}
