#include <File.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>

#include "PrivateErrno.h"
#include "PrivateFileSwitches.h"

using BPrivate::status_from_errno;

namespace {

// Test and benchmark switches; relaxed atomics suffice because they are set
// before the files they affect are used.
std::atomic<status_t> sReserveFailure{B_OK};
std::atomic<bool> sSyncEnabled{true};

constexpr uint32 kAccessMask = 0x0003;
constexpr uint32 kKnownModes = kAccessMask | B_CREATE_FILE | B_ERASE_FILE | B_FAIL_IF_EXISTS
	| B_OPEN_AT_END;
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

int
OpenFlags(uint32 openMode)
{
	// Opening a FIFO without O_NONBLOCK waits for its other end, with no
	// time limit; the type check below then refuses it.
	int flags = O_CLOEXEC | O_NONBLOCK;
	switch (openMode & kAccessMask) {
		case B_READ_ONLY:
			flags |= O_RDONLY;
			break;
		case B_WRITE_ONLY:
			flags |= O_WRONLY;
			break;
		default:
			flags |= O_RDWR;
			break;
	}
	if (openMode & B_ERASE_FILE)
		flags |= O_TRUNC;
	if (openMode & B_OPEN_AT_END)
		flags |= O_APPEND;
	return flags;
}

int
RetryOpen(const char* path, int flags, mode_t mode = 0)
{
	int descriptor;
	do {
		descriptor = open(path, flags, mode);
	} while (descriptor < 0 && errno == EINTR);
	return descriptor;
}

bool
IsSymbolicLink(const char* path)
{
	struct stat info;
	return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

}

namespace BPrivate {

void
set_file_reserve_failure(status_t error)
{
	sReserveFailure.store(error, std::memory_order_relaxed);
}

status_t
file_reserve_failure()
{
	return sReserveFailure.load(std::memory_order_relaxed);
}

void
set_file_sync_enabled(bool enabled)
{
	sSyncEnabled.store(enabled, std::memory_order_relaxed);
}

bool
file_sync_enabled()
{
	return sSyncEnabled.load(std::memory_order_relaxed);
}

}

BFile::BFile() : fDescriptor(-1), fMode(0), fStatus(B_NO_INIT)
{
}

BFile::BFile(const char* path, uint32 openMode) : BFile()
{
	SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode) : BFile()
{
	SetTo(ref, openMode);
}

BFile::~BFile()
{
	Unset();
}

status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	if (path == nullptr || path[0] == '\0' || (openMode & ~kKnownModes) != 0
		|| (openMode & kAccessMask) == kAccessMask) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}

	int flags = OpenFlags(openMode);
	bool create = (openMode & B_CREATE_FILE) != 0;
	bool exclusive = (openMode & B_FAIL_IF_EXISTS) != 0;
	int descriptor = -1;
	// Open the file as it is; only when it is missing create it with
	// O_EXCL, so that we know it is ours to narrow to 0600. A racing creator
	// makes the exclusive open fail, and the plain open is tried again.
	for (int attempt = 0; attempt < 8 && descriptor < 0; attempt++) {
		if (!(create && exclusive)) {
			descriptor = RetryOpen(path, flags);
			if (descriptor >= 0 || errno != ENOENT || !create)
				break;
		}
		descriptor = RetryOpen(path, flags | O_CREAT | O_EXCL, kOwnerOnly);
		if (descriptor >= 0) {
			// The umask may have narrowed the mode further (0400, say).
			if (fchmod(descriptor, kOwnerOnly) != 0) {
				status_t status = status_from_errno(errno);
				close(descriptor);
				fStatus = status;
				return fStatus;
			}
			break;
		}
		// A link to nothing gives EEXIST here, as O_EXCL does not create
		// through it.
		if (errno != EEXIST || exclusive || IsSymbolicLink(path))
			break;
	}
	if (descriptor < 0) {
		int error = errno;
		// ENXIO: a FIFO without a reader, or a socket.
		if (error == ENXIO || ((error == ENOENT || error == EEXIST) && IsSymbolicLink(path)))
			fStatus = B_BAD_TYPE;
		else
			fStatus = status_from_errno(error);
		return fStatus;
	}

	struct stat info;
	if (fstat(descriptor, &info) != 0) {
		fStatus = status_from_errno(errno);
		close(descriptor);
		return fStatus;
	}
	if (!S_ISREG(info.st_mode)) {
		close(descriptor);
		fStatus = S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_BAD_TYPE;
		return fStatus;
	}
	// A regular file ignores O_NONBLOCK; it is cleared all the same, so
	// that the descriptor is an ordinary one.
	if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
		fStatus = status_from_errno(errno);
		close(descriptor);
		return fStatus;
	}

	fDescriptor = descriptor;
	fMode = openMode;
	fStatus = B_OK;
	return fStatus;
}

status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	if (ref == nullptr) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(ref->path.c_str(), openMode);
}

void
BFile::Unset()
{
	if (fDescriptor >= 0) {
		// close() is not retried on EINTR on Linux: the descriptor is gone.
		close(fDescriptor);
	}
	fDescriptor = -1;
	fMode = 0;
	fStatus = B_NO_INIT;
}

status_t
BFile::InitCheck() const
{
	return fStatus;
}

bool
BFile::IsReadable() const
{
	return fStatus == B_OK && (fMode & kAccessMask) != B_WRITE_ONLY;
}

bool
BFile::IsWritable() const
{
	return fStatus == B_OK && (fMode & kAccessMask) != B_READ_ONLY;
}

ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	ssize_t got;
	do {
		got = read(fDescriptor, buffer, size);
	} while (got < 0 && errno == EINTR);
	return got < 0 ? status_from_errno(errno) : got;
}

ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	ssize_t put;
	do {
		put = write(fDescriptor, buffer, size);
	} while (put < 0 && errno == EINTR);
	return put < 0 ? status_from_errno(errno) : put;
}

ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t got;
	do {
		got = pread(fDescriptor, buffer, size, position);
	} while (got < 0 && errno == EINTR);
	return got < 0 ? status_from_errno(errno) : got;
}

ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t put;
	do {
		put = pwrite(fDescriptor, buffer, size, position);
	} while (put < 0 && errno == EINTR);
	return put < 0 ? status_from_errno(errno) : put;
}

off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (fStatus != B_OK)
		return fStatus;
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(fDescriptor, position, static_cast<int>(seekMode));
	return result < 0 ? status_from_errno(errno) : result;
}

off_t
BFile::Position() const
{
	if (fStatus != B_OK)
		return fStatus;
	off_t result = lseek(fDescriptor, 0, SEEK_CUR);
	return result < 0 ? status_from_errno(errno) : result;
}

status_t
BFile::SetSize(off_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	if (size < 0)
		return B_BAD_VALUE;
	int result;
	do {
		result = ftruncate(fDescriptor, size);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? status_from_errno(errno) : B_OK;
}

status_t
BFile::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	struct stat info;
	if (fstat(fDescriptor, &info) != 0)
		return status_from_errno(errno);
	*size = info.st_size;
	return B_OK;
}

status_t
BFile::Reserve(off_t length)
{
	if (fStatus != B_OK)
		return fStatus;
	if (length < 0)
		return B_BAD_VALUE;
	status_t injected = sReserveFailure.load(std::memory_order_relaxed);
	if (injected != B_OK)
		return injected;
	if (length == 0)
		return B_OK;
	// Not posix_fallocate: where the file system has no fallocate, glibc
	// emulates it by reading and writing every block, which fails on a
	// write-only descriptor. No reservation is then to be had, and the
	// caller is told so.
	int result;
	do {
		result = fallocate(fDescriptor, 0, 0, length);
	} while (result != 0 && errno == EINTR);
	if (result == 0)
		return B_OK;
	if (errno == EOPNOTSUPP || errno == ENOSYS)
		return B_UNSUPPORTED;
	return status_from_errno(errno);
}

status_t
BFile::GetPermissions(mode_t* permissions) const
{
	if (permissions == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	struct stat info;
	if (fstat(fDescriptor, &info) != 0)
		return status_from_errno(errno);
	*permissions = info.st_mode & 07777;
	return B_OK;
}

status_t
BFile::SetPermissions(mode_t permissions)
{
	if (fStatus != B_OK)
		return fStatus;
	if (fchmod(fDescriptor, permissions & 07777) != 0)
		return status_from_errno(errno);
	return B_OK;
}

status_t
BFile::Sync()
{
	if (fStatus != B_OK)
		return fStatus;
	if (!BPrivate::file_sync_enabled())
		return B_OK;
	int result;
	do {
		result = fsync(fDescriptor);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? status_from_errno(errno) : B_OK;
}
