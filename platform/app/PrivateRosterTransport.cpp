/*
 * Adapts the remote transport interface to RosterClient: queries pass straight through, while
 * messages are flattened into a buffer that is then sent as one payload.
 */
#include "PrivateRosterTransport.h"

#include <vector>

#include <Message.h>

#include "PrivateRosterClient.h"
#include "PrivateRosterWire.h"

namespace BPrivate {

bool
RosterTransport::IsRunning(const char* signature)
{
	return RosterClient::IsRunning(signature);
}


status_t
RosterTransport::Deliver(const char* signature, const BMessage& message, bigtime_t timeout)
{
	const ssize_t size = message.FlattenedSize();
	// A negative size is an error code and is passed on as it is; zero becomes B_BAD_VALUE.
	if (size <= 0)
		return size < 0 ? status_t(size) : B_BAD_VALUE;
	// Checked before allocating, so an oversized message costs no buffer; exactly 65536 bytes
	// still fits.
	if (size_t(size) > kRosterMaxPayload)
		return B_BAD_VALUE;
	std::vector<char> flat(static_cast<size_t>(size));
	status_t status = message.Flatten(flat.data(), size);
	if (status != B_OK)
		return status;
	return RosterClient::Send(signature, flat.data(), flat.size(), timeout);
}


RosterTransport&
RosterTransport::Default()
{
	// Never destroyed: messengers may send from other threads while the
	// process exits.
	static RosterTransport* transport = new RosterTransport;
	return *transport;
}

}	// namespace BPrivate
