// Private to the network kit: a name lookup that gives up at a time limit.
//
// getaddrinfo has no time limit of its own and cannot be interrupted, so a
// bounded lookup runs on a worker thread while the caller waits. A caller
// whose limit passes returns and leaves the lookup behind; the worker
// finishes it, frees the request it shared with the caller, and serves the
// next lookup. Workers are kept for the process (at most kMaxRunning, idle
// ones waiting without a wake-up), so consecutive lookups make no threads.
#ifndef PRIVATE_NAME_LOOKUP_H
#define PRIVATE_NAME_LOOKUP_H

#include <netinet/in.h>

#include <SupportDefs.h>

namespace BPrivate {

class NameLookup {
public:
	// Lookups still running (given up on or not) at which a new one is
	// refused with B_BUSY: a resolver that never answers cannot gather an
	// unbounded number of threads. It also bounds the workers.
	static constexpr int kMaxRunning = 8;

	// The first IPv4 address of hostName, as ResolveIPv4 finds it, within
	// timeout microseconds: B_TIMED_OUT when the limit passed first. A
	// negative timeout or B_INFINITE_TIMEOUT waits as long as the resolver
	// does, on the calling thread; a dotted address needs no lookup.
	static status_t ResolveIPv4(const char* hostName, in_addr& address, bigtime_t timeout);

	// Makes the first worker if there is none, so that a lookup made
	// later (while the loader's lock is held, say) needs no new thread.
	static status_t Prepare();

	// Lookups running now, given up on or not.
	static int Running();
};

}

#endif
