// The errno map that every kit (storage, network, roster) reports through.
#include "PrivateErrno.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(ErrnoStatus, EachErrnoHasOneStatusInEveryKit)
{
	// Several errnos share a status, such as EACCES and EPERM, so the errno cannot be recovered
	// from the status. The last two rows check the fallback: EDOM is a real errno without a status
	// of its own, and -1 is no errno at all. Both give B_ERROR.
	const struct {
		int error;
		status_t status;
	} cases[] = {
		{0, B_OK},
		// Files and descriptors.
		{EBADF, B_FILE_ERROR},
		{ENOENT, B_ENTRY_NOT_FOUND},
		{EEXIST, B_FILE_EXISTS},
		{EACCES, B_PERMISSION_DENIED},
		{EPERM, B_PERMISSION_DENIED},
		{EISDIR, B_IS_A_DIRECTORY},
		{ENOTDIR, B_NOT_A_DIRECTORY},
		{ENOSPC, B_DEVICE_FULL},
		{EDQUOT, B_DEVICE_FULL},
		{EROFS, B_READ_ONLY_DEVICE},
		{ENAMETOOLONG, B_NAME_TOO_LONG},
		{EMFILE, B_NO_MORE_FDS},
		{EIO, B_IO_ERROR},
		// Waiting.
		{EINTR, B_INTERRUPTED},
		{EAGAIN, B_WOULD_BLOCK},
		{EINPROGRESS, B_WOULD_BLOCK},
		{ETIMEDOUT, B_TIMED_OUT},
		// Sockets.
		{ENOTSOCK, B_NO_INIT},
		{EAFNOSUPPORT, B_BAD_VALUE},
		{EISCONN, B_NOT_ALLOWED},
		{ENOTCONN, B_NET_NOT_CONNECTED},
		{ECONNREFUSED, B_NET_CONNECTION_REFUSED},
		{ENETUNREACH, B_NET_HOST_UNREACHABLE},
		{EHOSTDOWN, B_NET_HOST_UNREACHABLE},
		{EADDRINUSE, B_NET_ADDRESS_IN_USE},
		{EADDRNOTAVAIL, B_NET_ADDRESS_IN_USE},
		{ECONNRESET, B_NET_CONNECTION_RESET},
		{ECONNABORTED, B_NET_CONNECTION_RESET},
		{EPIPE, B_BUSTED_PIPE},
		// Memory, and what has no status of its own.
		{ENOMEM, B_NO_MEMORY},
		{ENOBUFS, B_NO_MEMORY},
		{EDOM, B_ERROR},
		{-1, B_ERROR},
	};
	// EXPECT lets the loop go on after a wrong row, and the message gives the errno because the
	// line number is the same for each row.
	for (const auto& entry : cases)
		EXPECT_EQ(BPrivate::status_from_errno(entry.error), entry.status)
			<< "errno " << entry.error;
}
