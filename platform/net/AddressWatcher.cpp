/*
 * Turns bursts of rtnetlink messages into at most one callback per settle period. The constructor
 * opens the socket and a stop eventfd before it starts the thread; Watch() then sleeps in poll()
 * on both, and ReadMessages() drains the queue and tells whether to look again. Apart from a link
 * coming up, messages only say when to look: the default route is fetched anew and compared with
 * the last one seen. The destructor signals the eventfd and joins before it closes either
 * descriptor, as the thread uses both.
 */
#include "AddressWatcher.h"

#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "PrivateLocalAddress.h"
#include "PrivateErrno.h"
#include "PrivateMonotonicTime.h"

using BPrivate::DefaultRoute;
using BPrivate::LocalAddress;

namespace {

const unsigned kRunningFlags = IFF_UP | IFF_RUNNING;

// With no default route the result is a default-constructed one, so Watch() can compare "no route"
// like any other value.
DefaultRoute
current_route()
{
	DefaultRoute route;
	if (!LocalAddress::FindDefaultRoute(route))
		route = DefaultRoute();
	return route;
}

}  // namespace

BAddressWatcher::BAddressWatcher(std::function<void()> changed, bigtime_t settleTime) :
	fChanged(std::move(changed)),
	fSettleTime(settleTime),
	fStatus(B_NO_INIT),
	fSocket(-1),
	fStopFd(-1)
{
	fSocket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
	if (fSocket < 0) {
		fStatus = BPrivate::status_from_errno(errno);
		return;
	}
	sockaddr_nl groups{};
	groups.nl_family = AF_NETLINK;
	groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
	if (bind(fSocket, reinterpret_cast<sockaddr*>(&groups), sizeof(groups)) != 0) {
		fStatus = BPrivate::status_from_errno(errno);
		return;
	}
	fStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (fStopFd < 0) {
		fStatus = BPrivate::status_from_errno(errno);
		return;
	}
	// The thread starts last because Watch() reads the members set above. After an early return
	// there is no thread, and the destructor closes what was opened.
	fStatus = B_OK;
	fThread = std::thread(&BAddressWatcher::Watch, this);
}

BAddressWatcher::~BAddressWatcher()
{
	// A thread cannot join itself, so `changed` must not destroy its own watcher.
	if (fThread.joinable()) {
		uint64_t one = 1;
		ssize_t written = write(fStopFd, &one, sizeof(one));
		(void)written;
		fThread.join();
	}
	if (fStopFd >= 0)
		close(fStopFd);
	if (fSocket >= 0)
		close(fSocket);
}

status_t
BAddressWatcher::InitCheck() const
{
	return fStatus;
}

bool
BAddressWatcher::ReadMessages(bool& linkCameUp)
{
	bool relevant = false;
	// Aligned because the bytes are read in place as nlmsghdr records.
	alignas(nlmsghdr) char buffer[16384];
	for (;;) {
		ssize_t length = recv(fSocket, buffer, sizeof(buffer), MSG_DONTWAIT);
		if (length < 0) {
			// Messages were lost when the queue overflowed: any of them may
			// have moved the address, so it is looked at again.
			if (errno == ENOBUFS) {
				relevant = true;
				continue;
			}
			if (errno == EINTR)
				continue;
			return relevant;
		}
		if (length == 0)
			return relevant;
		int remaining = static_cast<int>(length);
		for (const nlmsghdr* message = reinterpret_cast<const nlmsghdr*>(buffer);
			 NLMSG_OK(message, remaining); message = NLMSG_NEXT(message, remaining)) {
			switch (message->nlmsg_type) {
				case RTM_NEWLINK: {
					// A message too short for its ifinfomsg is skipped before any field of it is
					// read.
					if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
						break;
					const ifinfomsg* link = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
					// ifi_change names the flags this message changed.
					if ((link->ifi_flags & IFF_LOOPBACK) == 0
						&& (link->ifi_change & kRunningFlags) != 0
						&& (link->ifi_flags & kRunningFlags) == kRunningFlags) {
						linkCameUp = true;
						relevant = true;
					}
					break;
				}
				case RTM_DELLINK:
				case RTM_NEWADDR:
				case RTM_DELADDR:
				case RTM_NEWROUTE:
				case RTM_DELROUTE:
					relevant = true;
					break;
				default:
					break;
			}
		}
	}
}

void
BAddressWatcher::Watch()
{
	// The socket is already bound here, so a change after this snapshot is queued as a message and
	// not missed.
	DefaultRoute reported = current_route();
	bool settling = false;
	bool linkCameUp = false;
	bigtime_t settleEnd = 0;
	for (;;) {
		int timeout = -1;
		if (settling) {
			bigtime_t left = settleEnd - BPrivate::monotonic_time();
			// Rounded up: 1500 µs left becomes 2 ms, where rounding down would wake poll() early
			// and spin through the last fraction.
			timeout = left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
		}
		pollfd fds[2] = {{fStopFd, POLLIN, 0}, {fSocket, POLLIN, 0}};
		int ready = poll(fds, 2, timeout);
		if (ready < 0 && errno != EINTR)
			return;
		if ((fds[0].revents & POLLIN) != 0)
			return;
		if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0
			&& (fds[1].revents & POLLIN) == 0)
			return;
		// ReadMessages() comes before the !settling test so that the queue is drained during
		// settling too; unread messages would make poll() return at once. Later messages do not
		// move settleEnd, so steady traffic cannot put the callback off.
		if ((fds[1].revents & POLLIN) != 0 && ReadMessages(linkCameUp) && !settling) {
			settling = true;
			settleEnd = BPrivate::monotonic_time() + fSettleTime;
		}
		if (!settling || BPrivate::monotonic_time() < settleEnd)
			continue;

		settling = false;
		DefaultRoute now = current_route();
		// A route that changed and went back within the period counts as unmoved; linkCameUp,
		// gathered over the whole period, still causes the call.
		bool moved = !(now == reported);
		reported = now;
		if (moved || linkCameUp)
			fChanged();
		linkCameUp = false;
	}
}
