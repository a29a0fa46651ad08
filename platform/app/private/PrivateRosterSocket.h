// Private to the platform: one Unix-domain stream socket of the per-user
// roster, owned by this object (closed by its destructor), with reads and
// writes bounded by a deadline and the peer's credentials at hand.
#ifndef PRIVATE_ROSTER_SOCKET_H
#define PRIVATE_ROSTER_SOCKET_H

#include <string>

#include <SupportDefs.h>

#include "PrivateRosterWire.h"

namespace BPrivate {

class RosterSocket {
public:
	RosterSocket() = default;
	explicit RosterSocket(int fd);
	~RosterSocket();
	RosterSocket(RosterSocket&& other) noexcept;
	RosterSocket& operator=(RosterSocket&& other) noexcept;
	RosterSocket(const RosterSocket&) = delete;
	RosterSocket& operator=(const RosterSocket&) = delete;

	// Connects to the listening socket at `path`. B_ENTRY_NOT_FOUND when no
	// socket is there, B_NET_CONNECTION_REFUSED when one is there that nobody
	// listens on (left behind by a run that crashed), B_TIMED_OUT when the
	// deadline passed first.
	static status_t Connect(const std::string& path, RosterDeadline deadline, RosterSocket* socket);

	status_t WriteAll(const void* data, size_t size, RosterDeadline deadline);
	// B_OK when exactly `size` bytes were read; B_BAD_DATA when the peer
	// closed the connection before that.
	status_t ReadAll(void* data, size_t size, RosterDeadline deadline);

	// SO_PEERCRED: true only when the peer runs as this process's user.
	bool PeerIsCurrentUser() const;
	// The peer's process id, or -1 when it cannot be told.
	team_id PeerTeam() const;

	int FD() const { return fFD; }
	bool IsOpen() const { return fFD >= 0; }
	void Close();


private:
	// Waits until the socket is ready for `events` or the deadline passes.
	status_t WaitFor(short events, RosterDeadline deadline) const;

	int fFD = -1;
};

}  // namespace BPrivate

#endif
