/*
 * Wraps one Unix-domain stream socket whose descriptor has a single owner: moves hand it over and
 * destruction closes it. Connect builds a non-blocking socket and gives it to the caller only once
 * the connection stands. WriteAll and ReadAll try the system call first and fall back to WaitFor
 * when the kernel would block, so the deadline is enforced there. The peer checks read the
 * credentials the kernel holds for the connection.
 */
#include "PrivateRosterSocket.h"

#include "PrivateErrno.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

RosterSocket::RosterSocket(int fd) : fFD(fd)
{
}


RosterSocket::~RosterSocket()
{
	Close();
}


RosterSocket::RosterSocket(RosterSocket&& other) noexcept : fFD(other.fFD)
{
	// Leaves the source at -1, so that its destructor does not close the descriptor now owned
	// here.
	other.fFD = -1;
}


RosterSocket&
RosterSocket::operator=(RosterSocket&& other) noexcept
{
	if (this != &other) {
		Close();
		fFD = other.fFD;
		other.fFD = -1;
	}
	return *this;
}


void
RosterSocket::Close()
{
	if (fFD >= 0) {
		// A failed close of a socket loses nothing: no data is buffered
		// for writing once a request or reply has been sent.
		::close(fFD);
		fFD = -1;
	}
}


status_t
RosterSocket::WaitFor(short events, RosterDeadline deadline) const
{
	// The timeout is worked out afresh on each pass, so interruptions by signals do not extend the
	// deadline.
	for (;;) {
		int timeout = -1;
		if (deadline != RosterDeadline::max()) {
			const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - RosterClock::now())
								  .count();
			// The cast drops fractions of a millisecond, so one is added to keep poll from waking
			// early: 2.7 ms left gives 2, and poll waits 3. With under 1 ms left, poll checks once
			// without waiting.
			if (left <= 0)
				timeout = 0;
			else
				timeout = left > INT_MAX ? INT_MAX : int(left) + 1;
		}
		struct pollfd entry = {fFD, events, 0};
		const int ready = ::poll(&entry, 1, timeout);
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			return status_from_errno(errno);
		}
		// Errors and hang-ups count as ready too; the caller's next socket call reports them.
		if (ready > 0)
			return B_OK;
		if (timeout == 0 || RosterClock::now() >= deadline)
			return B_TIMED_OUT;
	}
}


status_t
RosterSocket::Connect(const std::string& path, RosterDeadline deadline, RosterSocket* socket)
{
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	// The length must stay below the array size so that the zeroed structure keeps a terminating
	// NUL.
	if (path.empty() || path.size() >= sizeof(address.sun_path))
		return B_NAME_TOO_LONG;
	path.copy(address.sun_path, path.size());

	RosterSocket connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
	if (!connection.IsOpen())
		return status_from_errno(errno);

	if (::connect(connection.fFD, reinterpret_cast<struct sockaddr*>(&address), sizeof(address))
		!= 0) {
		// A Unix-domain connect does not complete later; EAGAIN means the
		// listener's backlog is full: it is alive but busy.
		if (errno == EAGAIN)
			return B_BUSY;
		if (errno != EINPROGRESS)
			return status_from_errno(errno);
		status_t status = connection.WaitFor(POLLOUT, deadline);
		if (status != B_OK)
			return status;
		// Writability only says that the attempt has ended; SO_ERROR tells whether it succeeded.
		int error = 0;
		socklen_t length = sizeof(error);
		if (::getsockopt(connection.fFD, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
			return status_from_errno(errno);
		if (error != 0)
			return status_from_errno(error);
	}
	*socket = std::move(connection);
	return B_OK;
}


status_t
RosterSocket::WriteAll(const void* data, size_t size, RosterDeadline deadline)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		// MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that could
		// end the process.
		const ssize_t written = ::send(fFD, bytes, size, MSG_NOSIGNAL);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			if (errno != EAGAIN)
				return status_from_errno(errno);
			status_t status = WaitFor(POLLOUT, deadline);
			if (status != B_OK)
				return status;
			continue;
		}
		// A send may take only part: with 10 bytes to go and 4 taken, the next pass offers the
		// remaining 6.
		bytes += written;
		size -= size_t(written);
	}
	return B_OK;
}


status_t
RosterSocket::ReadAll(void* data, size_t size, RosterDeadline deadline)
{
	char* bytes = static_cast<char*>(data);
	while (size > 0) {
		const ssize_t got = ::recv(fFD, bytes, size, 0);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			if (errno != EAGAIN)
				return status_from_errno(errno);
			status_t status = WaitFor(POLLIN, deadline);
			if (status != B_OK)
				return status;
			continue;
		}
		if (got == 0)
			return B_BAD_DATA;
		bytes += got;
		size -= size_t(got);
	}
	return B_OK;
}


bool
RosterSocket::PeerIsCurrentUser() const
{
	struct ucred credentials = {};
	socklen_t length = sizeof(credentials);
	if (::getsockopt(fFD, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
		|| length != sizeof(credentials))
		return false;
	return credentials.uid == ::geteuid();
}


team_id
RosterSocket::PeerTeam() const
{
	struct ucred credentials = {};
	socklen_t length = sizeof(credentials);
	// A pid of 0 or below names no process usable here, so it becomes -1 as well.
	if (::getsockopt(fFD, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
		|| length != sizeof(credentials) || credentials.pid <= 0)
		return -1;
	return team_id(credentials.pid);
}

}  // namespace BPrivate
