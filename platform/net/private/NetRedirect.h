// Test seam: a process-wide table that sends BNetEndpoint::Connect(name, port)
// to another host and port. Only tests install entries; with the table empty
// every connection goes where it was asked to go.
#ifndef NET_REDIRECT_H
#define NET_REDIRECT_H

#include <string>

#include <SupportDefs.h>

namespace BPrivate {

class NetRedirect {
public:
	// Adds or replaces the entry for (name, port); the name matches exactly.
	static void Set(const char* name, int port, const char* toHost, int toPort);
	static void Clear();
	// Replaces name and port when an entry matches; false when none does.
	static bool Apply(std::string& name, int& port);
};

}

#endif
