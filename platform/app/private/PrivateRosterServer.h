// Private to the platform: the listening end of the per-user roster for one
// running application.
//
// Register() claims the signature's socket (replacing one left behind by a
// crashed run, never a live one); Start() serves it on the platform's event
// loop (PrivateEventLoop.h), which reads each request within a time limit,
// checks that the peer is this user, and hands the payload to the delivery
// function; Unregister() takes the socket off the loop and removes it. The
// delivery function runs on the loop's thread and must not block: it only
// posts to a looper's queue, and never takes a looper's lock.
#ifndef PRIVATE_ROSTER_SERVER_H
#define PRIVATE_ROSTER_SERVER_H

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

#include <SupportDefs.h>

#include "PrivateEventLoop.h"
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
	// How long the listener rests when the process is out of descriptors.
	static constexpr bigtime_t kDescriptorPause = 50000;

	// One request being read.
	struct Connection {
		RosterSocket socket;
		EventLoop::Handle source = 0;
		bigtime_t deadline = 0;
		uint8 header[kRosterHeaderSize];
		size_t received = 0;
		uint32 length = 0;
		std::vector<char> payload;
	};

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
	// Run on the event loop's thread.
	void Accept(int events);
	void Read(Connection& connection, int events);

	std::string fPath;
	RosterSocket fListener;
	// Identity of the socket file we bound, so that we never remove one
	// that a later run put in its place.
	dev_t fDevice = 0;
	ino_t fInode = 0;
	Delivery fDelivery;
	EventLoop::Handle fListenerSource = 0;
	// Guards fConnections, which the loop's callbacks change and Unregister
	// takes over; each holds it only to look up, add or take out.
	std::mutex fConnectionsLock;
	std::map<EventLoop::Handle, std::unique_ptr<Connection>> fConnections;
};

}  // namespace BPrivate

#endif
