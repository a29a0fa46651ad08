// The machine's own address for one pass over the hosts, as a host without
// NAT reports it: searched for by the first such host and reused by the later
// ones, so a pass of many hosts asks the network kit once rather than once
// per host. A failed search is not kept: the next host searches again and
// says why it failed itself. An address that moves during a pass reaches the
// service with the next pass, which the address watcher asks for.
#ifndef OWN_ADDRESS_H
#define OWN_ADDRESS_H

#include <functional>
#include <optional>
#include <string>

#include "UpdateResult.h"

class OwnAddress {
public:
	// Gives the address as text, or else prints the console's line and
	// gives the reason in result.detail, and returns false.
	using Search = std::function<bool(std::string& address, UpdateResult& result)>;

	// The network kit's answer: the local address of a datagram endpoint.
	OwnAddress();
	explicit OwnAddress(Search search);

	// The kept address, else the search's, which is then kept.
	bool Find(std::string& address, UpdateResult& result);

private:
	Search search;
	std::optional<std::string> foundAddress;
};

#endif
