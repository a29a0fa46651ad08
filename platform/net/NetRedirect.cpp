/*
 * Rewrites a host and port through one table shared by the whole process, with a single lock held
 * for each change and each lookup.
 */
#include <NetRedirect.h>

#include <map>
#include <mutex>
#include <utility>

namespace BPrivate {

namespace {

struct Target {
	std::string host;
	int port;
};

// Guards the table: tests install entries on their own thread while the
// update thread connects.
std::mutex sTableLock;

std::map<std::pair<std::string, int>, Target>&
Table()
{
	static std::map<std::pair<std::string, int>, Target> table;
	return table;
}

}

void
NetRedirect::Set(const char* name, int port, const char* toHost, int toPort)
{
	if (name == nullptr || toHost == nullptr)
		return;
	std::lock_guard<std::mutex> hold(sTableLock);
	Table()[{name, port}] = Target{toHost, toPort};
}

void
NetRedirect::Clear()
{
	std::lock_guard<std::mutex> hold(sTableLock);
	Table().clear();
}

bool
NetRedirect::Apply(std::string& name, int& port)
{
	std::lock_guard<std::mutex> hold(sTableLock);
	// The port is part of the key, so the same host on another port misses. A match is applied
	// once: a replacement that is itself a key is not followed further.
	auto found = Table().find({name, port});
	if (found == Table().end())
		return false;
	name = found->second.host;
	port = found->second.port;
	return true;
}

}
