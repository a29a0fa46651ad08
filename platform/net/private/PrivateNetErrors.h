// Private to the network kit: maps the C library's error numbers onto the
// platform's status codes, and resolves names the one way the kit needs.
#ifndef PRIVATE_NET_ERRORS_H
#define PRIVATE_NET_ERRORS_H

#include <netinet/in.h>

#include <cerrno>

#include <SupportDefs.h>

namespace BPrivate {

status_t StatusFromErrno(int error);

// The first IPv4 address of hostName; B_NET_NAME_NOT_FOUND when it has none.
status_t ResolveIPv4(const char* hostName, in_addr& address);

}

#endif
