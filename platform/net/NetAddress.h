// An IPv4 address and port. inet_ntoa and in_addr come with this header, as
// the network kit's callers expect them next to the address class.
#ifndef NET_ADDRESS_H
#define NET_ADDRESS_H

#include <arpa/inet.h>
#include <netinet/in.h>

#include <SupportDefs.h>

class BNetAddress {
public:
	// Resolves hostName (IPv4 only); a null name is the wildcard address.
	explicit BNetAddress(const char* hostName = nullptr, unsigned short port = 0);
	explicit BNetAddress(const struct sockaddr_in& address);
	BNetAddress(in_addr address, int port);
	BNetAddress(const BNetAddress& other) = default;
	BNetAddress& operator=(const BNetAddress& other) = default;
	virtual ~BNetAddress();

	status_t InitCheck() const;

	status_t SetTo(const char* hostName, unsigned short port = 0);
	// Resolves hostName (IPv4) for a connection to port within timeout
	// microseconds (B_TIMED_OUT when the limit passed first; negative or
	// B_INFINITE_TIMEOUT waits as long as the resolver does), as
	// BNetEndpoint::Connect(name, port) does. B_BAD_VALUE for a port outside
	// 0-65535.
	status_t SetTo(const char* hostName, int port, bigtime_t timeout);
	status_t SetTo(const struct sockaddr_in& address);
	status_t SetTo(in_addr address, int port);

	// Makes now what a lookup with a time limit runs on (a worker thread),
	// so that the first one makes no thread. Making a thread waits while
	// the process maps a library, and the display's start loads one: a
	// program that looks a name up soon after its start calls this first.
	static status_t PrepareTimedLookups();

	// Dotted-decimal text of the address into hostName (at most size bytes,
	// always terminated); either pointer may be null.
	status_t GetAddr(char* hostName, size_t size, unsigned short* port = nullptr) const;
	status_t GetAddr(struct sockaddr_in& address) const;
	status_t GetAddr(in_addr& address, unsigned short* port = nullptr) const;

private:
	struct sockaddr_in fAddress;
	status_t fStatus;
};

#endif
