#include <FileSaving.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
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
	int result;
	do {
		result = fsync(descriptor);
	} while (result != 0 && errno == EINTR);
	status_t status = result != 0 ? status_from_errno(errno) : B_OK;
	close(descriptor);
	return status;
}

std::string
RandomName(const std::string& prefix)
{
	static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
	std::random_device seed;
	std::mt19937_64 random(seed());
	std::string name = prefix;
	for (int i = 0; i < 8; i++)
		name += kDigits[random() % (sizeof(kDigits) - 1)];
	return name;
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
	const char* bytes = static_cast<const char*>(data);
	size_t done = 0;
	while (done < size) {
		ssize_t put = pwrite(descriptor, bytes + done, size - done, static_cast<off_t>(done));
		if (put < 0 && errno == EINTR)
			continue;
		if (put < 0)
			return status_from_errno(errno);
		if (put == 0)
			return B_IO_ERROR;
		done += static_cast<size_t>(put);
	}
	if (!BPrivate::file_sync_enabled())
		return B_OK;
	int result;
	do {
		result = fsync(descriptor);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? status_from_errno(errno) : B_OK;
}

// The new content in a file without a name (O_TMPFILE) until it is whole and
// synced: a crash before then leaves nothing behind. It then gets a random
// name beside the target and is renamed over it. B_UNSUPPORTED where the
// file system or a missing /proc does not allow this.
status_t
ReplaceThroughUnnamedFile(const std::string& directory, const std::string& target,
	const std::string& prefix, const void* data, size_t size)
{
	int descriptor;
	do {
		descriptor = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnerOnly);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0) {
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
	std::string self = "/proc/self/fd/" + std::to_string(descriptor);
	std::string named;
	int linked = -1;
	for (int attempt = 0; attempt < kNameAttempts && linked != 0; attempt++) {
		named = RandomName(prefix);
		linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW);
		if (linked != 0 && errno != EEXIST)
			break;
	}
	int linkError = errno;
	CloseDescriptor(descriptor);
	if (linked != 0)
		return linkError == ENOENT ? B_UNSUPPORTED : status_from_errno(linkError);
	if (rename(named.c_str(), target.c_str()) != 0) {
		status = status_from_errno(errno);
		unlink(named.c_str());
		return status;
	}
	return SyncDirectory(directory);
}

// The new content in a new file with a random name beside the target,
// created exclusively (so it is ours, owner-only from its creation), then
// renamed over the target. A crash before the rename leaves that file.
status_t
ReplaceThroughNamedFile(const std::string& directory, const std::string& target,
	const std::string& prefix, const void* data, size_t size)
{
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
	}
	if (descriptor < 0)
		return status_from_errno(errno);
	status_t status = fchmod(descriptor, kOwnerOnly) != 0 ? status_from_errno(errno) : B_OK;
	if (status == B_OK)
		status = WriteDescriptor(descriptor, data, size);
	CloseDescriptor(descriptor);
	if (status == B_OK && rename(named.c_str(), target.c_str()) != 0)
		status = status_from_errno(errno);
	if (status != B_OK) {
		unlink(named.c_str());
		return status;
	}
	return SyncDirectory(directory);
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
	std::string leaf = target.substr(target.rfind('/') + 1);

	const std::string prefix = directory + "/." + leaf + ".new-";
	status = ReplaceThroughUnnamedFile(directory, target, prefix, data, size);
	if (status != B_UNSUPPORTED)
		return status;

	return ReplaceThroughNamedFile(directory, target, prefix, data, size);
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
