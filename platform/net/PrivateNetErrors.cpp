#include "PrivateNetErrors.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace BPrivate {

status_t StatusFromErrno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case ENOMEM:
		case ENOBUFS:
			return B_NO_MEMORY;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case EINVAL:
		case EAFNOSUPPORT:
		case EPROTONOSUPPORT:
		case ESOCKTNOSUPPORT:
		case EDESTADDRREQ:
			return B_BAD_VALUE;
		case EOPNOTSUPP:
			return B_UNSUPPORTED;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		case EINTR:
			return B_INTERRUPTED;
		case EAGAIN:
		case EINPROGRESS:
		case EALREADY:
			return B_WOULD_BLOCK;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case EPIPE:
			return B_BUSTED_PIPE;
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
		case EBADF:
		case ENOTSOCK:
			return B_NO_INIT;
		case EISCONN:
			return B_NOT_ALLOWED;
		default:
			return B_ERROR;
	}
}

status_t ResolveIPv4(const char* hostName, in_addr& address)
{
	if (hostName == nullptr || hostName[0] == '\0')
		return B_BAD_VALUE;

	addrinfo hints {};
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* found = nullptr;
	int result = getaddrinfo(hostName, nullptr, &hints, &found);
	if (result != 0) {
		if (result == EAI_MEMORY)
			return B_NO_MEMORY;
		if (result == EAI_SYSTEM)
			return StatusFromErrno(errno);
		return B_NET_NAME_NOT_FOUND;
	}
	status_t status = B_NET_NAME_NOT_FOUND;
	for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
		if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
			sockaddr_in ipv4;
			std::memcpy(&ipv4, entry->ai_addr, sizeof(ipv4));
			address = ipv4.sin_addr;
			status = B_OK;
			break;
		}
	}
	freeaddrinfo(found);
	return status;
}

}
