/*
 * Routes a delivery or running check for a signature to the transport held in one atomic pointer,
 * or to the roster's default when it is null, choosing afresh on each call.
 */
#include "PrivateRemoteDelivery.h"

#include "PrivateRosterTransport.h"

#include <atomic>

namespace BPrivate {

namespace {

std::atomic<RemoteTransport*> gTransport{nullptr};

// Without a transport of its own, the per-user roster's sockets are used.
RemoteTransport*
current_transport()
{
	RemoteTransport* transport = gTransport.load(std::memory_order_acquire);
	return transport != nullptr ? transport : &RosterTransport::Default();
}

}	// namespace

void
set_remote_transport(RemoteTransport* transport)
{
	// Null restores the default. Release pairs with the acquire load, so readers see everything
	// written to the transport before.
	gTransport.store(transport, std::memory_order_release);
}

bool
remote_app_running(const char* signature)
{
	return signature != nullptr && current_transport()->IsRunning(signature);
}

status_t
deliver_remote(const char* signature, const BMessage& message, bigtime_t timeout)
{
	if (signature == nullptr)
		return B_BAD_PORT_ID;
	return current_transport()->Deliver(signature, message, timeout);
}

}	// namespace BPrivate
