// Private to the network kit: finds the machine's own IPv4 address, which a
// socket bound to the wildcard address cannot tell. Nothing is sent.
#ifndef PRIVATE_LOCAL_ADDRESS_H
#define PRIVATE_LOCAL_ADDRESS_H

#include <netinet/in.h>

#include <string>
#include <vector>

namespace BPrivate {

struct InterfaceAddress {
	std::string name;
	in_addr address;
	bool up;
	bool loopback;
};

// Where the kernel would send a packet bound for the Internet.
struct DefaultRoute {
	int interfaceIndex = 0;
	in_addr source{};

	bool operator==(const DefaultRoute& other) const
	{
		return interfaceIndex == other.interfaceIndex && source.s_addr == other.source.s_addr;
	}
};

class LocalAddress {
public:
	// The source address of the default route, else of the first
	// non-loopback interface that is up, else 127.0.0.1. The answer is kept
	// until the kernel reports an IPv4 address, route or link change, so
	// asking again without one makes no query.
	static in_addr Find();

	// One routing query to the kernel (rtnetlink) for an address that only
	// the default route covers; false when there is no such route or the
	// query fails.
	static bool FindDefaultRoute(DefaultRoute& route);

	// The rule without a default route, given the interfaces' addresses.
	static in_addr Fallback(const std::vector<InterfaceAddress>& interfaces);
};

}

#endif
