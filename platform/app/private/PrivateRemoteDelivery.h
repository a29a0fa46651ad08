// Private to the app kit: the seam through which messengers reach an
// application of this user that runs in another process. Without a transport
// of its own (tests install one), the per-user roster's sockets are used
// (PrivateRosterTransport.h, docs/roster.md).
#ifndef PRIVATE_REMOTE_DELIVERY_H
#define PRIVATE_REMOTE_DELIVERY_H

#include <SupportDefs.h>

class BMessage;

namespace BPrivate {

class RemoteTransport {
public:
	virtual ~RemoteTransport() = default;
	virtual bool IsRunning(const char* signature) = 0;
	virtual status_t Deliver(const char* signature, const BMessage& message, bigtime_t timeout) = 0;
};

// The caller keeps the transport alive while installed; NULL goes back to
// the per-user roster.
void set_remote_transport(RemoteTransport* transport);

bool remote_app_running(const char* signature);

// B_BAD_PORT_ID when no application with the signature runs.
status_t deliver_remote(const char* signature, const BMessage& message, bigtime_t timeout);

}	// namespace BPrivate

#endif
