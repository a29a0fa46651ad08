/*
 * Maps errno values to platform status codes with a single switch. Several errors share one
 * status, so the original errno cannot be recovered from the result.
 */
#include "PrivateErrno.h"

#include <cerrno>

namespace BPrivate {

status_t
status_from_errno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case ENOMEM:
		case ENOBUFS:
			return B_NO_MEMORY;
		case EIO:
			return B_IO_ERROR;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		// Unsupported address families, protocols and socket types count as bad arguments, not as
		// B_UNSUPPORTED.
		case EINVAL:
		case EAFNOSUPPORT:
		case EPROTONOSUPPORT:
		case ESOCKTNOSUPPORT:
		case EDESTADDRREQ:
			return B_BAD_VALUE;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENOENT:
			return B_ENTRY_NOT_FOUND;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		// An exceeded quota and a file that is too large are reported like a full disk.
		case ENOSPC:
		case EDQUOT:
		case EFBIG:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case ELOOP:
			return B_LINK_LIMIT;
		case EPIPE:
			return B_BUSTED_PIPE;
		// A descriptor that is not open is a file error in every kit.
		case EBADF:
			return B_FILE_ERROR;
		case ENOTSOCK:
			return B_NO_INIT;
		case EINTR:
			return B_INTERRUPTED;
		// EWOULDBLOCK has the same value as EAGAIN on Linux; a separate case for it would be a
		// duplicate label and not compile.
		case EAGAIN:
		case EINPROGRESS:
		case EALREADY:
			return B_WOULD_BLOCK;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		case EBUSY:
			return B_BUSY;
		case ECANCELED:
			return B_CANCELED;
		case ENOSYS:
		case EOPNOTSUPP:
			return B_UNSUPPORTED;
		case EISCONN:
			return B_NOT_ALLOWED;
		case ENOTCONN:
			return B_NET_NOT_CONNECTED;
		case ECONNREFUSED:
			return B_NET_CONNECTION_REFUSED;
		case EHOSTUNREACH:
		case ENETUNREACH:
		case ENETDOWN:
		case EHOSTDOWN:
			return B_NET_HOST_UNREACHABLE;
		case EADDRINUSE:
		case EADDRNOTAVAIL:
			return B_NET_ADDRESS_IN_USE;
		case ECONNRESET:
		case ECONNABORTED:
			return B_NET_CONNECTION_RESET;
		// Any value not listed above, negative ones included, becomes B_ERROR.
		default:
			return B_ERROR;
	}
}

}
