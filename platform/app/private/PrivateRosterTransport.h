// Private to the platform: the messengers' way to an application of this
// user in another process, over the per-user roster's sockets. It is the
// remote transport used when no other one is installed.
#ifndef PRIVATE_ROSTER_TRANSPORT_H
#define PRIVATE_ROSTER_TRANSPORT_H

#include "PrivateRemoteDelivery.h"

namespace BPrivate {

class RosterTransport : public RemoteTransport {
public:
	bool IsRunning(const char* signature) override;
	// Flattens the message and sends it; B_BAD_VALUE when its flattened
	// form does not fit into one request.
	status_t Deliver(const char* signature, const BMessage& message, bigtime_t timeout) override;

	// The one instance, alive for the whole process.
	static RosterTransport& Default();
};

}	// namespace BPrivate

#endif
