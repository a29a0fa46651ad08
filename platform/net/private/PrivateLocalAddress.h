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

class LocalAddress {
public:
	// The address of the interface carrying the default route, else of the
	// first non-loopback interface that is up, else 127.0.0.1.
	static in_addr Find();

	// The pure rule behind Find, given the routing table's text (the layout
	// of /proc/net/route) and the interfaces' addresses.
	static in_addr Choose(const std::string& routeTable,
		const std::vector<InterfaceAddress>& interfaces);

	// The interface of the default route with the lowest metric, or "".
	static std::string DefaultRouteInterface(const std::string& routeTable);
};

}

#endif
