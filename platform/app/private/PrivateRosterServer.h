// Private to the platform: the listening end of the per-user roster for one
// running application.
//
// Register() claims the signature's socket (replacing one left behind by a
// crashed run, never a live one); Start() serves it on a small thread of its
// own, which reads each request within a time limit, checks that the peer is
// this user, and hands the payload to the delivery function; Unregister()
// stops the thread and removes the socket. The delivery function runs on the
// server's thread and must not block: it only posts to a looper's queue, and
// never takes a looper's lock.
#ifndef PRIVATE_ROSTER_SERVER_H
#define PRIVATE_ROSTER_SERVER_H

#include <functional>
#include <string>
#include <thread>

#include <sys/types.h>

#include <SupportDefs.h>

#include "PrivateRosterSocket.h"

namespace BPrivate {

class RosterServer {
public:
	using Delivery = std::function<status_t(const char* data, size_t size)>;

	// At most this many requests are read at once; further connections are
	// closed until one of them is done.
	static constexpr size_t kMaxConnections = 16;
	// A request must arrive whole within this time after its connection.
	static constexpr bigtime_t kRequestTimeLimit = 2000000;

	RosterServer() = default;
	~RosterServer();
	RosterServer(const RosterServer&) = delete;
	RosterServer& operator=(const RosterServer&) = delete;

	// B_OK when the socket is now ours; B_ALREADY_RUNNING when a live
	// application holds it; another error when the directory or the socket
	// cannot be used.
	status_t Register(const char* signature);
	status_t Start(Delivery delivery);
	// Stops serving and removes the socket if it is still the one we made.
	// Safe to call more than once.
	void Unregister();

	bool IsRegistered() const { return fListener.IsOpen(); }
	const std::string& Path() const { return fPath; }

private:
	void Serve();

	std::string fPath;
	RosterSocket fListener;
	// Identity of the socket file we bound, so that we never remove one
	// that a later run put in its place.
	dev_t fDevice = 0;
	ino_t fInode = 0;
	int fWakeRead = -1;
	int fWakeWrite = -1;
	Delivery fDelivery;
	std::thread fThread;
};

}  // namespace BPrivate

#endif
