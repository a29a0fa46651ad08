// One IPv4 socket: a stream (TCP) or datagram (UDP) endpoint. Blocking calls
// honour the time limit given to SetTimeout, connect included.
#ifndef NET_ENDPOINT_H
#define NET_ENDPOINT_H

#include <sys/socket.h>

#include <memory>

#include <NetAddress.h>
#include <NetBuffer.h>
#include <SupportDefs.h>

class BNetEndpoint {
public:
	explicit BNetEndpoint(int type = SOCK_STREAM);
	BNetEndpoint(int family, int type, int protocol);
	BNetEndpoint(const BNetEndpoint&) = delete;
	BNetEndpoint& operator=(const BNetEndpoint&) = delete;
	virtual ~BNetEndpoint();

	// B_OK, or the negative status of making the socket.
	status_t InitCheck() const;

	void SetNonBlocking(bool enable = true);
	// Microseconds each blocking call may wait; negative or
	// B_INFINITE_TIMEOUT waits without limit, 0 does not wait.
	void SetTimeout(bigtime_t timeout);
	status_t SetReuseAddr(bool enable = true);

	status_t Bind(int port = 0);
	status_t Bind(const BNetAddress& address);
	// Resolves name (IPv4) and connects; 0 when connected. The lookup and
	// the connect each give up at the time limit (B_TIMED_OUT).
	status_t Connect(const char* name, int port);
	status_t Connect(const BNetAddress& address);
	status_t Listen(int backlog = 5);
	// A new endpoint for the next incoming connection, owned by the caller;
	// null when none came within the time limit or accepting failed.
	BNetEndpoint* Accept();
	void Close();

	// The local address; a socket bound to the wildcard reports the
	// machine's own address instead (see PrivateLocalAddress.h).
	const BNetAddress& LocalAddr();
	const BNetAddress& RemoteAddr();

	// Bytes sent (all of them unless the time limit cut the send short), or
	// a negative status. A buffer's bytes stay in it.
	int32 Send(const void* data, size_t size, int flags = 0);
	int32 Send(BNetBuffer& buffer, int flags = 0);
	// Bytes received, 0 when the peer closed, or a negative status
	// (B_TIMED_OUT when nothing came in time, B_WOULD_BLOCK when
	// non-blocking). A buffer gets what arrived appended.
	int32 Receive(void* data, size_t size, int flags = 0);
	int32 Receive(BNetBuffer& buffer, size_t size, int flags = 0);

private:
	BNetEndpoint(int socket, int family, int type, int protocol, const sockaddr_in& remote);

	status_t OpenSocket();
	status_t ConnectOnce(const sockaddr_in& target);
	// Waits for events on the socket within the time limit measured from
	// start; B_OK when ready.
	status_t WaitFor(short events, bigtime_t start) const;

	int fSocket;
	int fFamily;
	int fType;
	int fProtocol;
	status_t fStatus;
	bool fNonBlocking;
	bool fReuseAddr;
	bool fBound;
	bigtime_t fTimeout;
	BNetAddress fLocal;
	BNetAddress fRemote;
};

#endif
