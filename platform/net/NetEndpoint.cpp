/*
 * Gives blocking calls with a time limit on top of a socket that never blocks. Connecting,
 * accepting, sending and receiving try the system call first and, when it would block, wait in
 * WaitFor() and go on. Each operation notes its start once and hands it to every wait, so retries
 * share one limit. fSocket is -1 whenever no descriptor is owned, and the calls that need one test
 * it first. SetNonBlocking() only changes whether these calls wait, not the descriptor.
 */
#include <NetEndpoint.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "PrivateErrno.h"
#include "PrivateLocalAddress.h"
#include "PrivateMonotonicTime.h"

BNetEndpoint::BNetEndpoint(int type) : BNetEndpoint(AF_INET, type, 0)
{
}

BNetEndpoint::BNetEndpoint(int family, int type, int protocol) :
	fSocket(-1),
	fFamily(family),
	fType(type),
	fProtocol(protocol),
	fStatus(B_NO_INIT),
	fNonBlocking(false),
	fReuseAddr(false),
	fBound(false),
	fTimeout(B_INFINITE_TIMEOUT)
{
	if (family != AF_INET)
		fStatus = B_UNSUPPORTED;
	else
		fStatus = OpenSocket();
}

// Takes ownership of a connected descriptor from Accept(). It starts with the default blocking
// mode and no time limit, whatever the listener uses. fBound is true, so a failed Connect() does
// not replace the socket.
BNetEndpoint::BNetEndpoint(int socket, int family, int type, int protocol,
	const sockaddr_in& remote) :
	fSocket(socket),
	fFamily(family),
	fType(type),
	fProtocol(protocol),
	fStatus(B_OK),
	fNonBlocking(false),
	fReuseAddr(false),
	fBound(true),
	fTimeout(B_INFINITE_TIMEOUT),
	fRemote(remote)
{
}

BNetEndpoint::~BNetEndpoint()
{
	Close();
}

status_t
BNetEndpoint::OpenSocket()
{
	// The descriptor is always non-blocking: blocking calls wait in poll(),
	// which is what gives every call its time limit.
	int fd = socket(fFamily, fType | SOCK_NONBLOCK | SOCK_CLOEXEC, fProtocol);
	if (fd < 0)
		return BPrivate::status_from_errno(errno);
	// Matters when Connect() replaces a failed socket: the new one must get the option the caller
	// had set on the old.
	if (fReuseAddr) {
		int on = 1;
		if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
			status_t status = BPrivate::status_from_errno(errno);
			::close(fd);
			return status;
		}
	}
	fSocket = fd;
	return B_OK;
}

status_t
BNetEndpoint::InitCheck() const
{
	return fStatus;
}

void
BNetEndpoint::SetNonBlocking(bool enable)
{
	fNonBlocking = enable;
}

void
BNetEndpoint::SetTimeout(bigtime_t timeout)
{
	fTimeout = timeout;
}

status_t
BNetEndpoint::SetReuseAddr(bool enable)
{
	if (fSocket < 0)
		return B_NO_INIT;
	int on = enable ? 1 : 0;
	if (setsockopt(fSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0)
		return BPrivate::status_from_errno(errno);
	fReuseAddr = enable;
	return B_OK;
}

status_t
BNetEndpoint::WaitFor(short events, bigtime_t start) const
{
	// Callers that retry in a loop must test fNonBlocking themselves, since this B_OK does not
	// mean that the socket is ready.
	if (fNonBlocking)
		return B_OK;
	while (true) {
		int waitMs = -1;
		// A negative limit waits for ever, like B_INFINITE_TIMEOUT. A limit of 0 polls once and
		// then times out.
		if (fTimeout >= 0 && fTimeout != B_INFINITE_TIMEOUT) {
			bigtime_t left = start + fTimeout - BPrivate::monotonic_time();
			if (left < 0)
				left = 0;
			// Round up so a short limit still waits rather than spins.
			bigtime_t ms = (left + 999) / 1000;
			// poll() takes an int, so a wait over INT32_MAX ms (about 24 days) is cut into pieces;
			// the elapsed-time test below decides whether to go round again.
			waitMs = ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
		}
		pollfd entry{fSocket, events, 0};
		int ready = poll(&entry, 1, waitMs);
		// Error and hang-up events also count as ready; the caller's next system call then reports
		// the actual error.
		if (ready > 0)
			return B_OK;
		if (ready == 0) {
			if (waitMs < 0)
				continue;
			if (BPrivate::monotonic_time() - start >= fTimeout)
				return B_TIMED_OUT;
			continue;
		}
		if (errno != EINTR)
			return BPrivate::status_from_errno(errno);
	}
}

status_t
BNetEndpoint::Bind(int port)
{
	in_addr any;
	any.s_addr = htonl(INADDR_ANY);
	BNetAddress address(any, port);
	if (address.InitCheck() != B_OK)
		return address.InitCheck();
	return Bind(address);
}

status_t
BNetEndpoint::Bind(const BNetAddress& address)
{
	if (fSocket < 0)
		return B_NO_INIT;
	sockaddr_in target;
	status_t status = address.GetAddr(target);
	if (status != B_OK)
		return status;
	if (bind(fSocket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
		return BPrivate::status_from_errno(errno);
	fBound = true;
	return B_OK;
}

status_t
BNetEndpoint::ConnectOnce(const sockaddr_in& target)
{
	bigtime_t start = BPrivate::monotonic_time();
	if (connect(fSocket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0) {
		fRemote.SetTo(target);
		return B_OK;
	}
	// An interrupted connect() goes on in the background, just like one in progress, so both are
	// waited for instead of being started again.
	if (errno != EINPROGRESS && errno != EINTR)
		return BPrivate::status_from_errno(errno);
	if (fNonBlocking)
		return B_WOULD_BLOCK;

	status_t status = WaitFor(POLLOUT, start);
	if (status != B_OK)
		return status;
	// Writability only says that the attempt has ended. SO_ERROR tells how: 0 for connected, else
	// the errno value.
	int error = 0;
	socklen_t length = sizeof(error);
	if (getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
		return BPrivate::status_from_errno(errno);
	if (error != 0)
		return BPrivate::status_from_errno(error);
	fRemote.SetTo(target);
	return B_OK;
}

status_t
BNetEndpoint::Connect(const char* name, int port)
{
	if (fSocket < 0)
		return B_NO_INIT;
	// The lookup is a blocking call like any other: it gets the time limit.
	BNetAddress target;
	// The lookup and the connect each get the full limit, so with 5 s set the whole call can take
	// about 10 s.
	status_t status = target.SetTo(name, port, fTimeout);
	if (status != B_OK)
		return status;
	return Connect(target);
}

status_t
BNetEndpoint::Connect(const BNetAddress& address)
{
	if (fSocket < 0)
		return B_NO_INIT;
	sockaddr_in target;
	status_t status = address.GetAddr(target);
	if (status != B_OK)
		return status;
	status = ConnectOnce(target);
	// A bound socket is kept, because its replacement would have lost the binding. B_WOULD_BLOCK
	// is no failure: the connect is still under way on this descriptor.
	if (status != B_OK && status != B_WOULD_BLOCK && fType == SOCK_STREAM && !fBound) {
		// A stream socket whose connect failed is unusable; replace it so the
		// endpoint can try again.
		::close(fSocket);
		fSocket = -1;
		status_t reopened = OpenSocket();
		// The caller still gets the connect error; the reason why no new socket could be made
		// shows up in InitCheck().
		if (reopened != B_OK)
			fStatus = reopened;
	}
	return status;
}

status_t
BNetEndpoint::Listen(int backlog)
{
	if (fSocket < 0)
		return B_NO_INIT;
	if (listen(fSocket, backlog) != 0)
		return BPrivate::status_from_errno(errno);
	return B_OK;
}

BNetEndpoint*
BNetEndpoint::Accept()
{
	if (fSocket < 0)
		return nullptr;
	bigtime_t start = BPrivate::monotonic_time();
	while (true) {
		sockaddr_in remote{};
		socklen_t length = sizeof(remote);
		// The flags are given again because on Linux an accepted socket does not inherit them from
		// the listener.
		int fd = accept4(fSocket, reinterpret_cast<sockaddr*>(&remote), &length,
			SOCK_NONBLOCK | SOCK_CLOEXEC);
		// The caller owns the new endpoint and must delete it.
		if (fd >= 0)
			return new BNetEndpoint(fd, fFamily, fType, fProtocol, remote);
		// ECONNABORTED means that a peer gave up while queued; the listener is unaffected, so the
		// next connection is tried.
		if (errno == EINTR || errno == ECONNABORTED)
			continue;
		if (errno != EAGAIN || fNonBlocking)
			return nullptr;
		// Another thread or process may take the connection between the wait and the next
		// accept4(); the loop then waits again with the same start.
		if (WaitFor(POLLIN, start) != B_OK)
			return nullptr;
	}
}

void
BNetEndpoint::Close()
{
	if (fSocket >= 0) {
		// Nothing useful can be done when close fails: the descriptor is
		// gone either way.
		::close(fSocket);
		fSocket = -1;
	}
	// Only B_OK is replaced, so an earlier error remains readable through InitCheck(). A second
	// Close(), such as the destructor's, does nothing more.
	if (fStatus == B_OK)
		fStatus = B_NO_INIT;
}

// The result refers to fLocal, which the next call overwrites; copy it to keep it.
const BNetAddress&
BNetEndpoint::LocalAddr()
{
	sockaddr_in local{};
	socklen_t length = sizeof(local);
	if (fSocket < 0 || getsockname(fSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0
		|| local.sin_family != AF_INET) {
		fLocal = BNetAddress(sockaddr_in());
		return fLocal;
	}
	if (local.sin_addr.s_addr == htonl(INADDR_ANY))
		local.sin_addr = BPrivate::LocalAddress::Find();
	fLocal.SetTo(local);
	return fLocal;
}

const BNetAddress&
BNetEndpoint::RemoteAddr()
{
	return fRemote;
}

int32
BNetEndpoint::Send(const void* data, size_t size, int flags)
{
	if (fSocket < 0)
		return B_NO_INIT;
	if (data == nullptr && size > 0)
		return B_BAD_VALUE;
	// Capped so that the byte count fits the int32 result, whose negative values are status codes.
	if (size > INT32_MAX)
		size = INT32_MAX;
	const char* bytes = static_cast<const char*>(data);
	size_t sent = 0;
	bigtime_t start = BPrivate::monotonic_time();
	while (sent < size) {
		// MSG_NOSIGNAL: a peer that went away is an error status, not a
		// signal that ends the process.
		ssize_t result = send(fSocket, bytes + sent, size - sent, flags | MSG_NOSIGNAL);
		if (result > 0) {
			sent += static_cast<size_t>(result);
			continue;
		}
		if (result < 0 && errno == EINTR)
			continue;
		// A result of 0 makes no progress and sets no errno; treating it as B_ERROR keeps the loop
		// from running for ever.
		status_t status = result < 0 ? BPrivate::status_from_errno(errno) : B_ERROR;
		if (status == B_WOULD_BLOCK && !fNonBlocking)
			status = WaitFor(POLLOUT, start);
		// Bytes already handed over are reported before the error: if 600 of 1000 went out and the
		// wait then times out, the result is 600. A caller must compare the result with size and
		// send the rest itself.
		if (status != B_OK)
			return sent > 0 ? static_cast<int32>(sent) : status;
	}
	return static_cast<int32>(sent);
}

int32
BNetEndpoint::Send(BNetBuffer& buffer, int flags)
{
	// Nothing is removed from the buffer, so sending it again repeats the same bytes unless the
	// caller removes them.
	return Send(buffer.Data(), buffer.Size(), flags);
}

int32
BNetEndpoint::Receive(void* data, size_t size, int flags)
{
	if (fSocket < 0)
		return B_NO_INIT;
	if (data == nullptr || size == 0)
		return B_BAD_VALUE;
	if (size > INT32_MAX)
		size = INT32_MAX;
	bigtime_t start = BPrivate::monotonic_time();
	while (true) {
		ssize_t result = recv(fSocket, data, size, flags);
		// On a stream socket 0 means that the peer has closed its side; it is passed on as a
		// result, not as an error.
		if (result >= 0)
			return static_cast<int32>(result);
		if (errno == EINTR)
			continue;
		status_t status = BPrivate::status_from_errno(errno);
		if (status != B_WOULD_BLOCK || fNonBlocking)
			return status;
		status = WaitFor(POLLIN, start);
		if (status != B_OK)
			return status;
	}
}

int32
BNetEndpoint::Receive(BNetBuffer& buffer, size_t size, int flags)
{
	if (size == 0)
		return B_BAD_VALUE;
	// One receive never brings more than a socket buffer's worth anyway.
	const size_t kMaxChunk = 1 << 20;
	// Limits the temporary allocation to 1048576 bytes, however large a size is asked for.
	if (size > kMaxChunk)
		size = kMaxChunk;
	std::unique_ptr<uint8[]> chunk(new (std::nothrow) uint8[size]);
	if (!chunk)
		return B_NO_MEMORY;
	// Received into a separate chunk, so a time-out or error leaves the buffer untouched; only the
	// bytes that arrived are appended, behind those already held.
	int32 received = Receive(chunk.get(), size, flags);
	if (received > 0) {
		status_t status = buffer.AppendData(chunk.get(), static_cast<size_t>(received));
		if (status != B_OK)
			return status;
	}
	return received;
}
