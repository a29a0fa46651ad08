#include "PrivateLocalAddress.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

namespace BPrivate {

namespace {

const unsigned kRouteFlagUp = 0x0001;

std::string
ReadRouteTable()
{
	std::ifstream file("/proc/net/route");
	if (!file)
		return std::string();
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

std::vector<InterfaceAddress>
ListInterfaces()
{
	std::vector<InterfaceAddress> result;
	ifaddrs* list = nullptr;
	if (getifaddrs(&list) != 0)
		return result;
	for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
		if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
			continue;
		sockaddr_in ipv4;
		std::memcpy(&ipv4, entry->ifa_addr, sizeof(ipv4));
		result.push_back(
			InterfaceAddress{entry->ifa_name != nullptr ? entry->ifa_name : "", ipv4.sin_addr,
				(entry->ifa_flags & IFF_UP) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0});
	}
	freeifaddrs(list);
	return result;
}

}

std::string
LocalAddress::DefaultRouteInterface(const std::string& routeTable)
{
	std::istringstream lines(routeTable);
	std::string line;
	std::getline(lines, line);  // the column titles
	std::string best;
	long bestMetric = LONG_MAX;
	while (std::getline(lines, line)) {
		std::istringstream fields(line);
		std::string name, destination, gateway, flags, refCount, use, metric, mask;
		if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric
				>> mask))
			continue;
		unsigned long flagBits = 0;
		long metricValue = 0;
		try {
			flagBits = std::stoul(flags, nullptr, 16);
			metricValue = std::stol(metric);
		} catch (...) {
			continue;
		}
		if (destination != "00000000" || mask != "00000000" || (flagBits & kRouteFlagUp) == 0)
			continue;
		if (metricValue < bestMetric) {
			best = name;
			bestMetric = metricValue;
		}
	}
	return best;
}

in_addr
LocalAddress::Choose(const std::string& routeTable, const std::vector<InterfaceAddress>& interfaces)
{
	std::string routeInterface = DefaultRouteInterface(routeTable);
	if (!routeInterface.empty()) {
		for (const InterfaceAddress& entry : interfaces)
			if (entry.name == routeInterface)
				return entry.address;
	}
	for (const InterfaceAddress& entry : interfaces)
		if (entry.up && !entry.loopback)
			return entry.address;
	in_addr loopback;
	loopback.s_addr = htonl(INADDR_LOOPBACK);
	return loopback;
}

in_addr
LocalAddress::Find()
{
	return Choose(ReadRouteTable(), ListInterfaces());
}

}
