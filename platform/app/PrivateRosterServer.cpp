#include "PrivateRosterServer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "PrivateErrno.h"
#include "PrivateRosterAddress.h"

namespace BPrivate {

namespace {

// Serialises the check-replace-bind of one signature's socket between
// processes, so that two starts at the same moment cannot both decide that
// the socket is stale. The lock file stays in place: removing it would let a
// third process lock a new file while the second still holds the old one.
class SocketLock {
public:
	explicit SocketLock(const std::string& socketPath)
	{
		const std::string path = socketPath + ".lock";
		fFD = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
		if (fFD < 0) {
			fStatus = status_from_errno(errno);
			return;
		}
		// Held only for the few calls of a registration or removal.
		while (::flock(fFD, LOCK_EX) != 0) {
			if (errno != EINTR) {
				fStatus = status_from_errno(errno);
				return;
			}
		}
		fStatus = B_OK;
	}

	~SocketLock()
	{
		if (fFD >= 0)
			::close(fFD);
	}

	status_t Status() const { return fStatus; }

private:
	int fFD = -1;
	status_t fStatus = B_NO_INIT;
};


struct Connection {
	RosterSocket socket;
	RosterDeadline deadline;
	uint8 header[kRosterHeaderSize];
	size_t received = 0;
	uint32 length = 0;
	std::vector<char> payload;
};


// Reads what is available; true while the request is still incomplete and
// valid, false when the connection is done with (complete, closed, bad).
enum class ReadResult { kMore, kComplete, kDrop };

ReadResult
read_available(Connection& connection)
{
	for (;;) {
		char* target;
		size_t wanted;
		if (connection.received < kRosterHeaderSize) {
			target = reinterpret_cast<char*>(connection.header) + connection.received;
			wanted = kRosterHeaderSize - connection.received;
		} else {
			const size_t done = connection.received - kRosterHeaderSize;
			if (done == connection.length)
				return ReadResult::kComplete;
			target = connection.payload.data() + done;
			wanted = connection.length - done;
		}
		const ssize_t got = ::recv(connection.socket.FD(), target, wanted, 0);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return errno == EAGAIN ? ReadResult::kMore : ReadResult::kDrop;
		}
		if (got == 0)
			return ReadResult::kDrop;
		connection.received += size_t(got);
		if (connection.received == kRosterHeaderSize) {
			if (roster_get_uint32(connection.header) != kRosterRequestMagic)
				return ReadResult::kDrop;
			connection.length = roster_get_uint32(connection.header + 4);
			if (connection.length == 0 || connection.length > kRosterMaxPayload)
				return ReadResult::kDrop;
			connection.payload.resize(connection.length);
		}
	}
}


int
poll_timeout(const std::vector<Connection>& connections)
{
	if (connections.empty())
		return -1;
	RosterDeadline first = RosterDeadline::max();
	for (const Connection& connection : connections)
		first = std::min(first, connection.deadline);
	const auto left =
		std::chrono::duration_cast<std::chrono::milliseconds>(first - RosterClock::now()).count();
	if (left <= 0)
		return 0;
	return left > INT_MAX - 1 ? INT_MAX : int(left) + 1;
}

}  // namespace


RosterServer::~RosterServer()
{
	Unregister();
}


status_t
RosterServer::Register(const char* signature)
{
	if (IsRegistered())
		return B_BUSY;

	std::string path;
	status_t status = RosterAddress::SocketPath(signature, &path);
	if (status != B_OK)
		return status;

	SocketLock lock(path);
	if (lock.Status() != B_OK)
		return lock.Status();

	struct stat info;
	if (::lstat(path.c_str(), &info) == 0) {
		// Only a socket is ever replaced; anything else in our directory is
		// left alone and blocks the registration.
		if (!S_ISSOCK(info.st_mode))
			return B_FILE_EXISTS;
		RosterSocket probe;
		status = RosterSocket::Connect(path, roster_deadline(kRequestTimeLimit), &probe);
		if (status == B_OK || status == B_BUSY || status == B_TIMED_OUT)
			return B_ALREADY_RUNNING;
		if (status != B_NET_CONNECTION_REFUSED)
			return status;
		if (::unlink(path.c_str()) != 0 && errno != ENOENT)
			return status_from_errno(errno);
	} else if (errno != ENOENT) {
		return status_from_errno(errno);
	}

	RosterSocket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
	if (!listener.IsOpen())
		return status_from_errno(errno);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	path.copy(address.sun_path, sizeof(address.sun_path) - 1);
	if (::bind(listener.FD(), reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0)
		return status_from_errno(errno);
	// The directory is 0700, so the moment before the chmod exposes nothing.
	if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &info) != 0
		|| ::listen(listener.FD(), SOMAXCONN) != 0) {
		status = status_from_errno(errno);
		::unlink(path.c_str());
		return status;
	}

	fPath = path;
	fDevice = info.st_dev;
	fInode = info.st_ino;
	fListener = std::move(listener);
	return B_OK;
}


status_t
RosterServer::Start(Delivery delivery)
{
	if (!IsRegistered())
		return B_NO_INIT;
	if (fThread.joinable())
		return B_BUSY;
	int wake[2];
	if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
		return status_from_errno(errno);
	fWakeRead = wake[0];
	fWakeWrite = wake[1];
	fDelivery = std::move(delivery);

	// The thread starts with every signal blocked, so process signals such
	// as SIGTERM always reach the threads that wait for them.
	sigset_t all, previous;
	sigfillset(&all);
	const int masked = pthread_sigmask(SIG_SETMASK, &all, &previous);
	try {
		fThread = std::thread(&RosterServer::Serve, this);
	} catch (const std::system_error&) {
		if (masked == 0)
			pthread_sigmask(SIG_SETMASK, &previous, nullptr);
		::close(fWakeRead);
		::close(fWakeWrite);
		fWakeRead = fWakeWrite = -1;
		fDelivery = nullptr;
		return B_NO_MORE_THREADS;
	}
	if (masked == 0)
		pthread_sigmask(SIG_SETMASK, &previous, nullptr);
	return B_OK;
}


void
RosterServer::Unregister()
{
	if (fThread.joinable()) {
		const char stop = 0;
		while (::write(fWakeWrite, &stop, 1) < 0 && errno == EINTR) {
		}
		fThread.join();
	}
	if (fWakeRead >= 0) {
		::close(fWakeRead);
		::close(fWakeWrite);
		fWakeRead = fWakeWrite = -1;
	}
	if (!IsRegistered())
		return;

	{
		SocketLock lock(fPath);
		struct stat info;
		// Even when the lock cannot be taken, our own socket (the file we
		// bound, by device and inode) goes: leaving it would only make the
		// next start take it for a crashed run's.
		if (::lstat(fPath.c_str(), &info) == 0 && info.st_dev == fDevice && info.st_ino == fInode)
			::unlink(fPath.c_str());
	}
	fListener.Close();
	fDelivery = nullptr;
}


void
RosterServer::Serve()
{
	std::vector<Connection> connections;
	std::vector<struct pollfd> entries;
	for (;;) {
		entries.clear();
		entries.push_back({fWakeRead, POLLIN, 0});
		entries.push_back({fListener.FD(), POLLIN, 0});
		for (const Connection& connection : connections)
			entries.push_back({connection.socket.FD(), POLLIN, 0});

		const int ready = ::poll(entries.data(), entries.size(), poll_timeout(connections));
		if (ready < 0 && errno != EINTR)
			return;
		if (entries[0].revents != 0)
			return;

		const RosterDeadline now = RosterClock::now();
		std::vector<Connection> kept;
		for (size_t i = 0; i < connections.size(); i++) {
			Connection& connection = connections[i];
			ReadResult result = ReadResult::kMore;
			if (ready > 0 && entries[i + 2].revents != 0)
				result = read_available(connection);
			if (result == ReadResult::kComplete) {
				const status_t delivered = fDelivery(connection.payload.data(),
					connection.payload.size());
				uint8 reply[kRosterReplySize];
				roster_put_uint32(reply, kRosterReplyMagic);
				roster_put_uint32(reply + 4, uint32(delivered));
				// Eight bytes fit into a fresh socket's buffer; a client
				// that went away simply misses its reply.
				::send(connection.socket.FD(), reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
				continue;
			}
			if (result == ReadResult::kMore && now < connection.deadline)
				kept.push_back(std::move(connection));
		}
		connections = std::move(kept);

		if (ready > 0 && (entries[1].revents & POLLIN) != 0) {
			for (;;) {
				RosterSocket accepted(
					::accept4(fListener.FD(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
				if (!accepted.IsOpen()) {
					// Out of descriptors: pause instead of polling a listener
					// that stays readable in a tight loop.
					if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
						::poll(nullptr, 0, 50);
					break;
				}
				if (!accepted.PeerIsCurrentUser() || connections.size() >= kMaxConnections)
					continue;
				Connection connection;
				connection.socket = std::move(accepted);
				connection.deadline = roster_deadline(kRequestTimeLimit);
				connections.push_back(std::move(connection));
			}
		}
	}
}

}  // namespace BPrivate
