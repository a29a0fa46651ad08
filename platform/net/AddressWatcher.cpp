#include "AddressWatcher.h"

#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "PrivateErrno.h"
#include "PrivateEventLoop.h"
#include "PrivateLocalAddress.h"
#include "PrivateMonotonicTime.h"

using BPrivate::DefaultRoute;
using BPrivate::EventLoop;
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

// What the loop's callback keeps between calls; touched on the loop's thread
// only, once the watcher is registered.
struct BAddressWatcher::State {
	State(std::function<void()> changed, bigtime_t settleTime) :
		changed(std::move(changed)),
		settleTime(settleTime)
	{
	}

	~State()
	{
		EventLoop::Default().Remove(source);
		if (socket >= 0)
			close(socket);
	}

	void Handle(int events);
	// Reads every queued message; true when one may have moved the address.
	bool ReadMessages();

	std::function<void()> changed;
	bigtime_t settleTime;
	int socket = -1;
	EventLoop::Handle source = 0;
	DefaultRoute reported;
	bool routeKnown = false;
	bool settling = false;
	bool linkCameUp = false;
};

BAddressWatcher::BAddressWatcher(std::function<void()> changed, bigtime_t settleTime) :
	fState(std::make_unique<State>(std::move(changed), settleTime)),
	fStatus(B_NO_INIT)
{
	State& state = *fState;
	state.socket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
	if (state.socket < 0) {
		fStatus = BPrivate::status_from_errno(errno);
		return;
	}
	sockaddr_nl groups{};
	groups.nl_family = AF_NETLINK;
	groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
	if (bind(state.socket, reinterpret_cast<sockaddr*>(&groups), sizeof(groups)) != 0) {
		fStatus = BPrivate::status_from_errno(errno);
		return;
	}
	// The deadline that has passed already: the route as it is now is read
	// on the loop, at once, so that the caller does not wait for the
	// kernel's answer.
	fStatus = EventLoop::Default().Add(
		state.socket, POLLIN, [&state](int events) { state.Handle(events); }, &state.source, 0);
}

BAddressWatcher::~BAddressWatcher() = default;

status_t
BAddressWatcher::InitCheck() const
{
	return fStatus;
}

bool
BAddressWatcher::State::ReadMessages()
{
	bool relevant = false;
	alignas(nlmsghdr) char buffer[16384];
	for (;;) {
		ssize_t length = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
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
BAddressWatcher::State::Handle(int events)
{
	if (!routeKnown) {
		reported = current_route();
		routeKnown = true;
		events &= ~EventLoop::kDeadlinePassed;
	}
	EventLoop& loop = EventLoop::Default();
	if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (events & POLLIN) == 0) {
		loop.Remove(source);
		return;
	}
	if ((events & POLLIN) != 0 && ReadMessages() && !settling) {
		settling = true;
		(void)loop.SetDeadline(source, BPrivate::monotonic_time() + settleTime);
	}
	if ((events & EventLoop::kDeadlinePassed) == 0 || !settling)
		return;

	settling = false;
	DefaultRoute now = current_route();
	bool moved = !(now == reported);
	reported = now;
	if (moved || linkCameUp)
		changed();
	linkCameUp = false;
}
