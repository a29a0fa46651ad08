// Private to the network kit: a name lookup that gives up at a time limit.
//
// getaddrinfo has no time limit of its own and cannot be interrupted, so a
// bounded lookup runs on a thread of its own. A caller whose limit passes
// returns and leaves that thread behind; the thread and the request it
// shares with the caller end on their own once the resolver returns, and
// the caller's side never touches the request again.
#ifndef PRIVATE_NAME_LOOKUP_H
#define PRIVATE_NAME_LOOKUP_H

#include <netinet/in.h>

#include <SupportDefs.h>

namespace BPrivate {

class NameLookup {
public:
	// Lookups still running (given up on or not) at which a new one is
	// refused with B_BUSY: a resolver that never answers cannot gather an
	// unbounded number of threads.
	static constexpr int kMaxRunning = 8;

	// The first IPv4 address of hostName, as ResolveIPv4 finds it, within
	// timeout microseconds: B_TIMED_OUT when the limit passed first. A
	// negative timeout or B_INFINITE_TIMEOUT waits as long as the resolver
	// does, on the calling thread; a dotted address needs no lookup.
	static status_t ResolveIPv4(const char* hostName, in_addr& address, bigtime_t timeout);

	// Lookup threads running now.
	static int Running();
};

}

#endif
