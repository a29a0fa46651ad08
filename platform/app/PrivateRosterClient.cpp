/*
 * Carries one request to the application holding a signature over its Unix socket, on a fresh
 * connection each time. Deliver flattens a message and hands it to Send, which writes header and
 * payload and waits for a status. IsRunning merely connects, and GetAppInfo builds on the process
 * id this yields. Nothing is kept between calls.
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

status_t
connect_to(const char* signature, RosterDeadline deadline, RosterSocket* socket)
{
	std::string path;
	status_t status = RosterAddress::SocketPath(signature, &path);
	// A bad signature stays B_BAD_VALUE; an unusable directory or overlong path counts as no
	// target, as does a missing or refusing socket below.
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

}  // namespace


status_t
RosterClient::Send(const char* signature, const void* data, size_t size, bigtime_t timeout)
{
	if (data == nullptr || size == 0 || size > kRosterMaxPayload)
		return B_BAD_VALUE;
	// One deadline covers connecting, writing and reading the reply, so the steps share the
	// timeout instead of each getting it anew.
	const RosterDeadline deadline = roster_deadline(timeout);
	RosterSocket socket;
	status_t status = connect_to(signature, deadline, &socket);
	if (status != B_OK)
		return status;

	uint8 header[kRosterHeaderSize];
	roster_put_uint32(header, kRosterRequestMagic);
	roster_put_uint32(header + 4, uint32(size));
	status = socket.WriteAll(header, sizeof(header), deadline);
	if (status == B_OK)
		status = socket.WriteAll(data, size, deadline);
	if (status != B_OK)
		return status;

	uint8 reply[kRosterReplySize];
	status = socket.ReadAll(reply, sizeof(reply), deadline);
	// Closed without a reply: the server dropped the request.
	if (status == B_BAD_DATA)
		return B_BAD_REPLY;
	if (status != B_OK)
		return status;
	if (roster_get_uint32(reply) != kRosterReplyMagic)
		return B_BAD_REPLY;
	// The status is the server's own delivery result, so B_OK means queued at the target, not
	// handled.
	return status_t(roster_get_uint32(reply + 4));
}


status_t
RosterClient::Deliver(const char* signature, const BMessage& message, bigtime_t timeout)
{
	const ssize_t size = message.FlattenedSize();
	// A negative size is already an error code; zero is none, hence B_BAD_VALUE.
	if (size <= 0)
		return size < 0 ? status_t(size) : B_BAD_VALUE;
	if (size_t(size) > kRosterMaxPayload)
		return B_BAD_VALUE;
	std::vector<char> flat(static_cast<size_t>(size));
	status_t status = message.Flatten(flat.data(), size);
	if (status != B_OK)
		return status;
	return Send(signature, flat.data(), flat.size(), timeout);
}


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
	// A connection alone is not enough: without the peer's process id there is no /proc entry to
	// read.
	if (!IsRunning(signature, &team) || team < 0)
		return B_ERROR;
	const std::string link = "/proc/" + std::to_string(team) + "/exe";
	char path[PATH_MAX];
	// readlink adds no terminator, so one byte is held back for it.
	const ssize_t length = ::readlink(link.c_str(), path, sizeof(path) - 1);
	if (length < 0)
		return B_ENTRY_NOT_FOUND;
	path[length] = '\0';

	*info = app_info();
	info->team = team;
	info->ref = entry_ref(path);
	std::strncpy(info->signature, signature, B_MIME_TYPE_LENGTH - 1);
	info->signature[B_MIME_TYPE_LENGTH - 1] = '\0';
	return B_OK;
}

}  // namespace BPrivate
