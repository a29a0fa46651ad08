// Private to the platform: the listening end of the per-user roster for one
// running application.
//
// Register() claims the signature's socket (replacing one left behind by a
// crashed run, never a live one); Start() serves it on the platform's event
// loop (PrivateEventLoop.h), which reads each request within a time limit,
// checks that the peer is this user, and hands the payload to the delivery
// function; Unregister() takes the socket off the loop and removes it. The
// delivery function runs on the loop's thread and must not block: it only
// posts to a looper's queue, and never takes a looper's lock. A request that
// asks for the application's reply comes with a waiter for it; the waiter
// asks the loop to write the reply back once it came, so the loop never
// waits for it.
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
#include "PrivateReplyTarget.h"
#include "PrivateRosterSocket.h"

namespace BPrivate {

class RosterServer {
public:
	// waiter: null when the client asked for no reply; else the message
	// posted must carry it as its reply target.
	using Delivery = std::function<status_t(const char* data, size_t size,
		const std::shared_ptr<reply_waiter>& waiter)>;

	// At most this many requests are read at once; further connections are
	// closed until one of them is done.
	static constexpr size_t kMaxConnections = 16;
	// A request must arrive whole within this time after its connection.
	static constexpr bigtime_t kRequestTimeLimit = 2000000;
	// The application's reply, and its writing, must come within this time
	// after the request was posted; the connection is closed then.
	static constexpr bigtime_t kReplyTimeLimit = 10000000;
	// How long the listener rests when the process is out of descriptors.
	static constexpr bigtime_t kDescriptorPause = 50000;

	// One request being read, or the application's reply to it awaited and
	// written.
	struct Connection {
		RosterSocket socket;
		EventLoop::Handle source = 0;
		bigtime_t deadline = 0;
		uint8 header[kRosterHeaderSize];
		size_t received = 0;
		uint32 length = 0;
		bool asks = false;  // the client waits for the application's reply
		std::vector<char> payload;
		// Set while the reply is awaited and written: the answer, once the
		// waiter is done, and how much of it went.
		std::shared_ptr<reply_waiter> waiter;
		std::vector<char> answer;
		size_t answerSent = 0;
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
	// Writes the application's reply once the waiter is done; false when
	// the connection is done with (written, timed out, hung up, failed).
	bool Answer(Connection& connection, int events);
	// The request is read whole: posts it, tells the status, and for a
	// request that asks, waits (on the loop) for the reply; false when the
	// connection is done with.
	bool Deliver(Connection& connection);
	void Drop(Connection& connection);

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
