/*
 * Client side of the per-user roster protocol: it reaches a running application through the Unix
 * socket that its signature maps to. Requests take one path: flatten the message, connect, check
 * the peer's owner, write header and payload, then read the status the server's delivery returned.
 * An ask keeps that connection open and reads a second, framed answer from it. Liveness checks
 * stop after connecting, and the application info builds on them, taking the process from the
 * socket's peer.
 */
#include "PrivateRosterClient.h"

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <Message.h>
#include <Roster.h>

#include "PrivateRosterAddress.h"
#include "PrivateRosterSocket.h"
#include "PrivateRosterWire.h"

namespace BPrivate {

namespace {

// Liveness checks never wait long: a live server accepts at once.
constexpr bigtime_t kProbeTimeout = 2000000;

// A missing socket file and a refused connection both mean that nobody serves the signature, so
// they become B_BAD_PORT_ID, as do address failures other than B_BAD_VALUE. Further connect
// errors, such as a timeout, pass through unchanged.
status_t
connect_to(const char* signature, RosterDeadline deadline, RosterSocket* socket)
{
	std::string path;
	status_t status = RosterAddress::SocketPath(signature, &path);
	if (status != B_OK)
		return status == B_BAD_VALUE ? B_BAD_VALUE : B_BAD_PORT_ID;
	status = RosterSocket::Connect(path, deadline, socket);
	if (status == B_ENTRY_NOT_FOUND || status == B_NET_CONNECTION_REFUSED)
		return B_BAD_PORT_ID;
	if (status != B_OK)
		return status;
	// The directory is ours alone, but a socket is only ever trusted with a
	// message once its owner is known to be us.
	if (!socket->PeerIsCurrentUser()) {
		socket->Close();
		return B_PERMISSION_DENIED;
	}
	return B_OK;
}


// Sends one request with `magic` and reads the server's status; the socket
// stays open for an answer.
status_t
send_request(const char* signature, uint32 magic, const void* data, size_t size,
	RosterDeadline deadline, RosterSocket* socket)
{
	// The server drops a connection announcing zero bytes or more than this limit, so such sizes
	// fail here before connecting.
	if (data == nullptr || size == 0 || size > kRosterMaxPayload)
		return B_BAD_VALUE;
	status_t status = connect_to(signature, deadline, socket);
	if (status != B_OK)
		return status;

	uint8 header[kRosterHeaderSize];
	roster_put_uint32(header, magic);
	roster_put_uint32(header + 4, uint32(size));
	status = socket->WriteAll(header, sizeof(header), deadline);
	if (status == B_OK)
		status = socket->WriteAll(data, size, deadline);
	if (status != B_OK)
		return status;

	uint8 reply[kRosterReplySize];
	status = socket->ReadAll(reply, sizeof(reply), deadline);
	// Closed without a reply: the server dropped the request.
	if (status == B_BAD_DATA)
		return B_BAD_REPLY;
	if (status != B_OK)
		return status;
	if (roster_get_uint32(reply) != kRosterReplyMagic)
		return B_BAD_REPLY;
	// The status crosses the wire as a uint32; the cast restores negative error codes.
	return status_t(roster_get_uint32(reply + 4));
}


// A negative FlattenedSize is itself the error code and is passed on; zero becomes B_BAD_VALUE.
status_t
flatten_request(const BMessage& message, std::vector<char>* flat)
{
	const ssize_t size = message.FlattenedSize();
	if (size <= 0)
		return size < 0 ? status_t(size) : B_BAD_VALUE;
	if (size_t(size) > kRosterMaxPayload)
		return B_BAD_VALUE;
	flat->resize(static_cast<size_t>(size));
	return message.Flatten(flat->data(), size);
}

}  // namespace


// The single deadline covers connecting, writing and the status reply together. B_OK means the
// server's delivery accepted the message, not that it was handled.
status_t
RosterClient::Send(const char* signature, const void* data, size_t size, bigtime_t timeout)
{
	RosterSocket socket;
	return send_request(signature, kRosterRequestMagic, data, size, roster_deadline(timeout),
		&socket);
}


status_t
RosterClient::Deliver(const char* signature, const BMessage& message, bigtime_t timeout)
{
	std::vector<char> flat;
	status_t status = flatten_request(message, &flat);
	if (status != B_OK)
		return status;
	return Send(signature, flat.data(), flat.size(), timeout);
}


status_t
RosterClient::Ask(const char* signature, const BMessage& message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	std::vector<char> flat;
	status_t status = flatten_request(message, &flat);
	if (status != B_OK)
		return status;
	// Must stay open until the answer is read: the server gives up a waiting connection on
	// hang-up.
	RosterSocket socket;
	status = send_request(signature, kRosterAskMagic, flat.data(), flat.size(),
		roster_deadline(deliveryTimeout), &socket);
	if (status != B_OK)
		return status;

	// Counted from here, after delivery succeeded, so the whole call may take up to both timeouts
	// added together.
	const RosterDeadline deadline = roster_deadline(replyTimeout);
	uint8 header[kRosterHeaderSize];
	status = socket.ReadAll(header, sizeof(header), deadline);
	if (status != B_OK)
		return status == B_BAD_DATA ? B_BAD_REPLY : status;
	const uint32 length = roster_get_uint32(header + 4);
	// Checked before the allocation below, which the peer's length sizes.
	if (roster_get_uint32(header) != kRosterAnswerMagic || length == 0 || length > kRosterMaxAnswer)
		return B_BAD_REPLY;
	std::vector<char> answer(length);
	status = socket.ReadAll(answer.data(), answer.size(), deadline);
	if (status != B_OK)
		return status == B_BAD_DATA ? B_BAD_REPLY : status;
	// Unflattened into a local first, so the caller's reply stays untouched on failure.
	BMessage received;
	if (received.Unflatten(answer.data(), ssize_t(answer.size())) != B_OK)
		return B_BAD_REPLY;
	*reply = received;
	return B_OK;
}


// Sends nothing; the server sees the connection close and drops it. Any failure, a timeout
// included, counts as not running and leaves team unwritten.
bool
RosterClient::IsRunning(const char* signature, team_id* team)
{
	RosterSocket socket;
	if (connect_to(signature, roster_deadline(kProbeTimeout), &socket) != B_OK)
		return false;
	if (team != nullptr)
		*team = socket.PeerTeam();
	return true;
}


status_t
RosterClient::GetAppInfo(const char* signature, app_info* info)
{
	if (signature == nullptr || info == nullptr)
		return B_BAD_VALUE;
	team_id team = -1;
	if (!IsRunning(signature, &team) || team < 0)
		return B_ERROR;
	const std::string link = "/proc/" + std::to_string(team) + "/exe";
	char path[PATH_MAX];
	// readlink adds no terminator, so one byte is kept free for it.
	const ssize_t length = ::readlink(link.c_str(), path, sizeof(path) - 1);
	if (length < 0)
		return B_ENTRY_NOT_FOUND;
	path[length] = '\0';

	*info = app_info();
	info->team = team;
	info->ref = entry_ref(path);
	// Keeps the caller's spelling, although the socket lookup ignores ASCII case. strncpy leaves a
	// signature that fills the field unterminated, hence the next line.
	std::strncpy(info->signature, signature, B_MIME_TYPE_LENGTH - 1);
	info->signature[B_MIME_TYPE_LENGTH - 1] = '\0';
	return B_OK;
}

}  // namespace BPrivate
