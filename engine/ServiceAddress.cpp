#include "ServiceAddress.h"

#include <NetEndpoint.h>

namespace {

bool
SameAddress(const BNetAddress& one, const BNetAddress& other)
{
	sockaddr_in first;
	sockaddr_in second;
	return one.GetAddr(first) == B_OK && other.GetAddr(second) == B_OK
		&& first.sin_addr.s_addr == second.sin_addr.s_addr && first.sin_port == second.sin_port;
}

}  // namespace

ServiceAddress::ServiceAddress(const char* name) : serviceName(name != nullptr ? name : "")
{
}

status_t
ServiceAddress::Connect(BNetEndpoint& endpoint, int port, bigtime_t timeLimit)
{
	for (Known& known : knownAddresses) {
		if (known.port != port)
			continue;
		status_t status = endpoint.Connect(known.address);
		if (status == B_OK)
			return B_OK;
		// The service may have moved since the lookup: a new address is
		// tried once, the same one fails as it did.
		BNetAddress fresh;
		if (fresh.SetTo(serviceName.c_str(), port, timeLimit) != B_OK
			|| SameAddress(fresh, known.address))
			return status;
		known.address = fresh;
		return endpoint.Connect(fresh);
	}
	BNetAddress address;
	status_t status = address.SetTo(serviceName.c_str(), port, timeLimit);
	if (status != B_OK)
		return status;
	knownAddresses.push_back(Known{port, address});
	return endpoint.Connect(address);
}
