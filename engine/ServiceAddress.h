// The service's address for one pass over the hosts: looked up at the first
// connection to a port and reused by every later one, so a pass of many
// hosts asks the resolver once rather than once per host. A failed lookup is
// not kept: the next connection asks again; nor is an address that refuses
// a connection, when a new lookup gives another one.
#ifndef SERVICE_ADDRESS_H
#define SERVICE_ADDRESS_H

#include <string>
#include <vector>

#include <NetAddress.h>
#include <SupportDefs.h>

class BNetEndpoint;

class ServiceAddress {
public:
	explicit ServiceAddress(const char* name);

	// Connects endpoint to the service at port; the lookup, when one is
	// needed, and the connect each get the endpoint's time limit timeLimit.
	// B_OK, or the lookup's or the connect's status.
	status_t Connect(BNetEndpoint& endpoint, int port, bigtime_t timeLimit);

private:
	struct Known {
		int port;
		BNetAddress address;
	};

	std::string serviceName;
	// One entry per port asked for (the service's and the proxy's): a
	// lookup is made for a connection to a port, as test redirects are.
	std::vector<Known> knownAddresses;
};

#endif
