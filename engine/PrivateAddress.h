// Whether an address that a host reports is one that nobody outside the
// machine's own network can reach: a user behind a router who forgot the
// gateway switch sends such an address, and the service takes it.
#ifndef PRIVATE_ADDRESS_H
#define PRIVATE_ADDRESS_H

#include <string>

class PrivateAddress {
public:
	// True for a dotted IPv4 address in 10/8, 172.16/12, 192.168/16,
	// 100.64/10 (shared by carriers), 169.254/16 (link-local) or 127/8.
	// Anything that is not four decimal numbers of 0 to 255 is false.
	static bool Contains(const std::string& address);

private:
	static bool Parse(const std::string& address, unsigned long& value);
};

#endif
