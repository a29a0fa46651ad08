#include "PrivateLocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace BPrivate {

namespace {

// An address of TEST-NET-2 (RFC 5737): nothing on a real network routes it
// specially, so the kernel answers with the default route. The documentation
// network 192.0.2.0/24 would not do: the test namespace's own link holds it.
const char kBeyondEveryLink[] = "198.51.100.1";

struct RouteQuery {
	nlmsghdr header;
	rtmsg route;
	rtattr destinationAttribute;
	in_addr destination;
};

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

bool
ReadRouteReply(const char* buffer, ssize_t length, DefaultRoute& route)
{
	bool haveInterface = false;
	bool haveSource = false;
	int remaining = static_cast<int>(length);
	for (const nlmsghdr* message = reinterpret_cast<const nlmsghdr*>(buffer);
		 NLMSG_OK(message, remaining); message = NLMSG_NEXT(message, remaining)) {
		if (message->nlmsg_type != RTM_NEWROUTE || message->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
			continue;
		const rtmsg* answer = static_cast<const rtmsg*>(NLMSG_DATA(message));
		int attributesLength = static_cast<int>(RTM_PAYLOAD(message));
		for (const rtattr* attribute = RTM_RTA(answer); RTA_OK(attribute, attributesLength);
			 attribute = RTA_NEXT(attribute, attributesLength)) {
			if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(int)) {
				std::memcpy(&route.interfaceIndex, RTA_DATA(attribute), sizeof(int));
				haveInterface = true;
			} else if (attribute->rta_type == RTA_PREFSRC
				&& RTA_PAYLOAD(attribute) >= sizeof(in_addr)) {
				std::memcpy(&route.source, RTA_DATA(attribute), sizeof(in_addr));
				haveSource = true;
			}
		}
	}
	return haveInterface && haveSource;
}

// The last answer of Find, kept while the kernel reports no change: a
// socket subscribed to IPv4 address, route and link messages hears of every
// change that could move the answer, so a kept answer costs one look at
// that socket instead of a routing query.
class KeptAnswer {
public:
	// Whether the kept answer still holds; when it does, address gets it.
	bool Take(in_addr& address)
	{
		if (!Subscribed())
			return false;
		bool changed = Drain();
		if (!fValid || changed) {
			fValid = false;
			return false;
		}
		address = fAddress;
		return true;
	}

	// Keeps address, found after the last Take looked at the socket: a
	// change during the search shows at the next Take.
	void Keep(in_addr address)
	{
		if (fSocket < 0)
			return;
		fAddress = address;
		fValid = true;
	}

private:
	bool Subscribed()
	{
		if (fSocket >= 0)
			return true;
		if (fFailed)
			return false;
		// Kept for the process, like the answer it watches over.
		int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
		if (fd < 0) {
			fFailed = true;
			return false;
		}
		sockaddr_nl groups{};
		groups.nl_family = AF_NETLINK;
		groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
		if (bind(fd, reinterpret_cast<sockaddr*>(&groups), sizeof(groups)) != 0) {
			close(fd);
			fFailed = true;
			return false;
		}
		fSocket = fd;
		return true;
	}

	// Empties the socket; true when anything (a message, or a lost one)
	// came since the last look.
	bool Drain()
	{
		bool changed = false;
		alignas(nlmsghdr) char buffer[8192];
		for (;;) {
			ssize_t length = recv(fSocket, buffer, sizeof(buffer), MSG_DONTWAIT);
			if (length > 0) {
				changed = true;
				continue;
			}
			if (length < 0 && errno == EINTR)
				continue;
			// EAGAIN: nothing more. ENOBUFS: messages were dropped, which
			// is a change like any other.
			if (length < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
				changed = true;
			return changed;
		}
	}

	int fSocket = -1;
	bool fFailed = false;
	bool fValid = false;
	in_addr fAddress{};
};

// Find runs on any thread (the update thread, tests): the lock guards the
// kept answer and its socket, and is held only for the look and the query,
// which never wait.
std::mutex sKeptLock;

KeptAnswer&
Kept()
{
	static KeptAnswer kept;
	return kept;
}

}

bool
LocalAddress::FindDefaultRoute(DefaultRoute& route)
{
	int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
	if (fd < 0)
		return false;

	RouteQuery query{};
	query.header.nlmsg_len = sizeof(query);
	query.header.nlmsg_type = RTM_GETROUTE;
	query.header.nlmsg_flags = NLM_F_REQUEST;
	query.header.nlmsg_seq = 1;
	query.route.rtm_family = AF_INET;
	query.route.rtm_dst_len = 32;
	query.destinationAttribute.rta_type = RTA_DST;
	query.destinationAttribute.rta_len = RTA_LENGTH(sizeof(in_addr));
	inet_pton(AF_INET, kBeyondEveryLink, &query.destination);

	sockaddr_nl kernel{};
	kernel.nl_family = AF_NETLINK;
	bool found = false;
	if (sendto(fd, &query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel))
		== static_cast<ssize_t>(sizeof(query))) {
		// The kernel answers within sendto, so the reply is queued already;
		// a missing one is a failed query, never a wait.
		alignas(nlmsghdr) char buffer[4096];
		ssize_t length = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
		if (length > 0)
			found = ReadRouteReply(buffer, length, route);
	}
	close(fd);
	return found;
}

in_addr
LocalAddress::Fallback(const std::vector<InterfaceAddress>& interfaces)
{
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
	std::lock_guard<std::mutex> hold(sKeptLock);
	in_addr address;
	if (Kept().Take(address))
		return address;
	DefaultRoute route;
	address = FindDefaultRoute(route) ? route.source : Fallback(ListInterfaces());
	Kept().Keep(address);
	return address;
}

}
