/*
 * Asks getaddrinfo for a host's IPv4 addresses and hands back the first one, turning resolver
 * failures into status codes; address is written only on success.
 */
#include "PrivateNetErrors.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "PrivateErrno.h"

namespace BPrivate {

status_t
ResolveIPv4(const char* hostName, in_addr& address)
{
	if (hostName == nullptr || hostName[0] == '\0')
		return B_BAD_VALUE;

	addrinfo hints{};
	hints.ai_family = AF_INET;
	// Naming one socket type keeps the resolver from listing the same address once for each type.
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* found = nullptr;
	int result = getaddrinfo(hostName, nullptr, &hints, &found);
	if (result != 0) {
		if (result == EAI_MEMORY)
			return B_NO_MEMORY;
		// EAI_SYSTEM means the cause is in errno, so errno is read before another call can change
		// it.
		if (result == EAI_SYSTEM)
			return status_from_errno(errno);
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
