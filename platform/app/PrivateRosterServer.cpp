#include "PrivateRosterServer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "PrivateErrno.h"
#include "PrivateMonotonicTime.h"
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


// Reads what is available; true while the request is still incomplete and
// valid, false when the connection is done with (complete, closed, bad).
enum class ReadResult { kMore, kComplete, kDrop };

ReadResult
read_available(RosterServer::Connection& connection)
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
			const uint32 magic = roster_get_uint32(connection.header);
			if (magic != kRosterRequestMagic && magic != kRosterAskMagic)
				return ReadResult::kDrop;
			connection.asks = magic == kRosterAskMagic;
			connection.length = roster_get_uint32(connection.header + 4);
			if (connection.length == 0 || connection.length > kRosterMaxPayload)
				return ReadResult::kDrop;
			connection.payload.resize(connection.length);
		}
	}
}


// Readies the answer once the waiter is done: kNotYet while the reply is
// still awaited, kDrop when it cannot be sent (the client then sees the
// connection closed).
enum class AnswerResult { kNotYet, kReady, kDrop };

AnswerResult
prepare_answer(RosterServer::Connection& connection)
{
	BMessage reply;
	{
		std::lock_guard<std::mutex> guard(connection.waiter->mutex);
		if (!connection.waiter->done)
			return AnswerResult::kNotYet;
		reply = connection.waiter->reply;
	}
	const ssize_t size = reply.FlattenedSize();
	if (size <= 0 || size_t(size) > kRosterMaxAnswer)
		return AnswerResult::kDrop;
	connection.answer.resize(kRosterHeaderSize + size_t(size));
	uint8* header = reinterpret_cast<uint8*>(connection.answer.data());
	roster_put_uint32(header, kRosterAnswerMagic);
	roster_put_uint32(header + 4, uint32(size));
	if (reply.Flatten(connection.answer.data() + kRosterHeaderSize, size) != B_OK)
		return AnswerResult::kDrop;
	return AnswerResult::kReady;
}


// Writes what the socket takes of the answer; kComplete once all went.
ReadResult
write_available(RosterServer::Connection& connection)
{
	while (connection.answerSent < connection.answer.size()) {
		const ssize_t sent = ::send(connection.socket.FD(),
			connection.answer.data() + connection.answerSent,
			connection.answer.size() - connection.answerSent, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (sent < 0) {
			if (errno == EINTR)
				continue;
			return errno == EAGAIN ? ReadResult::kMore : ReadResult::kDrop;
		}
		connection.answerSent += size_t(sent);
	}
	return ReadResult::kComplete;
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
	if (fListenerSource != 0)
		return B_BUSY;
	fDelivery = std::move(delivery);
	const status_t status = EventLoop::Default().Add(
		fListener.FD(), POLLIN, [this](int events) { Accept(events); }, &fListenerSource);
	if (status != B_OK) {
		fListenerSource = 0;
		fDelivery = nullptr;
	}
	return status;
}


void
RosterServer::Unregister()
{
	EventLoop& loop = EventLoop::Default();
	if (fListenerSource != 0) {
		// No connection is accepted once this returns, so the set below is
		// the last one.
		loop.Remove(fListenerSource);
		fListenerSource = 0;
		std::map<EventLoop::Handle, std::unique_ptr<Connection>> connections;
		{
			std::lock_guard<std::mutex> guard(fConnectionsLock);
			connections.swap(fConnections);
		}
		// Each waits for its callback in progress, if any, before its socket
		// closes with the map.
		for (const auto& entry : connections)
			loop.Remove(entry.first);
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
RosterServer::Accept(int events)
{
	EventLoop& loop = EventLoop::Default();
	if ((events & POLLIN) == 0) {
		// The pause after running out of descriptors is over.
		if ((events & EventLoop::kDeadlinePassed) != 0)
			(void)loop.Modify(fListenerSource, POLLIN, EventLoop::kNoDeadline);
		return;
	}
	for (;;) {
		RosterSocket accepted(
			::accept4(fListener.FD(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
		if (!accepted.IsOpen()) {
			// Out of descriptors: pause instead of polling a listener that
			// stays readable in a tight loop.
			if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
				(void)loop.Modify(fListenerSource, 0, monotonic_time() + kDescriptorPause);
			return;
		}
		if (!accepted.PeerIsCurrentUser())
			continue;
		auto connection = std::make_unique<Connection>();
		connection->socket = std::move(accepted);
		connection->deadline = monotonic_time() + kRequestTimeLimit;
		Connection* served = connection.get();
		// Held while the set changes; the loop's callbacks and Unregister
		// only, for a moment each.
		std::lock_guard<std::mutex> guard(fConnectionsLock);
		if (fConnections.size() >= kMaxConnections)
			continue;
		EventLoop::Handle handle = 0;
		if (loop.Add(
				served->socket.FD(), POLLIN, [this, served](int events) { Read(*served, events); },
				&handle)
			!= B_OK)
			continue;
		served->source = handle;
		(void)loop.SetDeadline(handle, served->deadline);
		fConnections.emplace(handle, std::move(connection));
	}
}


void
RosterServer::Read(Connection& connection, int events)
{
	if (connection.waiter) {
		if (!Answer(connection, events))
			Drop(connection);
		return;
	}
	ReadResult result = ReadResult::kMore;
	if ((events & ~EventLoop::kDeadlinePassed) != 0)
		result = read_available(connection);
	if (result == ReadResult::kComplete) {
		if (Deliver(connection))
			return;
	} else if (result == ReadResult::kMore && monotonic_time() < connection.deadline) {
		return;
	}
	Drop(connection);
}


bool
RosterServer::Deliver(Connection& connection)
{
	EventLoop& loop = EventLoop::Default();
	std::shared_ptr<reply_waiter> waiter;
	if (connection.asks) {
		waiter = std::make_shared<reply_waiter>();
		// Handles are never used twice: a reply that comes after the
		// connection went modifies nothing.
		const EventLoop::Handle handle = connection.source;
		const bigtime_t deadline = monotonic_time() + kReplyTimeLimit;
		waiter->notify = [&loop, handle, deadline] {
			(void)loop.Modify(handle, POLLOUT, deadline);
		};
		// Read no more; hear of a hang-up alone. Before the post, so that a
		// reply made at once is not undone.
		connection.deadline = deadline;
		if (loop.Modify(handle, 0, deadline) != B_OK)
			return false;
	}
	const status_t delivered = fDelivery(connection.payload.data(), connection.payload.size(),
		waiter);
	uint8 reply[kRosterReplySize];
	roster_put_uint32(reply, kRosterReplyMagic);
	roster_put_uint32(reply + 4, uint32(delivered));
	// Eight bytes fit into a fresh socket's buffer; a client that went away
	// simply misses its reply.
	::send(connection.socket.FD(), reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
	if (!waiter || delivered != B_OK)
		return false;
	connection.payload = std::vector<char>();
	// Only this thread reads it; the waiter's own state is under its mutex.
	connection.waiter = std::move(waiter);
	return true;
}


bool
RosterServer::Answer(Connection& connection, int events)
{
	if ((events & EventLoop::kDeadlinePassed) != 0 || (events & (POLLHUP | POLLERR)) != 0)
		return false;
	if (connection.answer.empty()) {
		const AnswerResult answer = prepare_answer(connection);
		if (answer == AnswerResult::kDrop)
			return false;
		if (answer == AnswerResult::kNotYet)
			return EventLoop::Default().Modify(connection.source, 0, connection.deadline) == B_OK;
	}
	const ReadResult written = write_available(connection);
	if (written != ReadResult::kMore)
		return false;
	return EventLoop::Default().Modify(connection.source, POLLOUT, connection.deadline) == B_OK;
}


void
RosterServer::Drop(Connection& connection)
{
	const EventLoop::Handle handle = connection.source;
	EventLoop::Default().Remove(handle);
	std::unique_ptr<Connection> done;
	{
		std::lock_guard<std::mutex> guard(fConnectionsLock);
		auto found = fConnections.find(handle);
		// Already gone when Unregister took the set: it closes it then.
		if (found == fConnections.end())
			return;
		done = std::move(found->second);
		fConnections.erase(found);
	}
}

}  // namespace BPrivate
