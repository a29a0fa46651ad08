// Private to the network kit: resolves names the one way the kit needs, with
// the resolver's errors as the platform's status codes.
#ifndef PRIVATE_NET_ERRORS_H
#define PRIVATE_NET_ERRORS_H

#include <netinet/in.h>

#include <cerrno>

#include <SupportDefs.h>

namespace BPrivate {

// The first IPv4 address of hostName; B_NET_NAME_NOT_FOUND when it has none.
status_t ResolveIPv4(const char* hostName, in_addr& address);

}

#endif
