#include "PrivateRemoteDelivery.h"

#include <atomic>

namespace BPrivate {

namespace {

std::atomic<RemoteTransport*> gTransport{nullptr};

}	// namespace

void
set_remote_transport(RemoteTransport* transport)
{
	gTransport.store(transport, std::memory_order_release);
}

bool
remote_app_running(const char* signature)
{
	RemoteTransport* transport = gTransport.load(std::memory_order_acquire);
	return transport != nullptr && signature != nullptr && transport->IsRunning(signature);
}

status_t
deliver_remote(const char* signature, const BMessage& message, bigtime_t timeout)
{
	RemoteTransport* transport = gTransport.load(std::memory_order_acquire);
	if (transport == nullptr || signature == nullptr)
		return B_BAD_PORT_ID;
	return transport->Deliver(signature, message, timeout);
}

}	// namespace BPrivate
