// Private to the platform: the sending end of the per-user roster. Reaches
// the application registered under a signature in another process of the
// same user.
#ifndef PRIVATE_ROSTER_CLIENT_H
#define PRIVATE_ROSTER_CLIENT_H

#include <SupportDefs.h>

class BMessage;
struct app_info;

namespace BPrivate {

class RosterClient {
public:
	// Sends one payload (a flattened message) and waits, until `timeout`
	// microseconds have passed, for the server to report that it was
	// queued. B_OK or the status the server reported; B_BAD_PORT_ID when no
	// application with the signature runs; B_PERMISSION_DENIED when the
	// socket's owner is another user; B_BAD_VALUE for an empty or too large
	// payload; B_BAD_REPLY when the server dropped the request unanswered.
	static status_t Send(const char* signature, const void* data, size_t size, bigtime_t timeout);

	// Flattens the message and sends it as above; B_BAD_VALUE when its
	// flattened form does not fit into one request.
	static status_t Deliver(const char* signature, const BMessage& message, bigtime_t timeout);

	// Sends the message as Deliver does and then waits, until `replyTimeout`
	// microseconds have passed, for the application's reply, into *reply (a
	// B_NO_REPLY message when the application dropped the message without
	// one). B_TIMED_OUT when no reply came in time; B_BAD_REPLY when the
	// server closed without one or sent one that is not a message.
	static status_t Ask(const char* signature, const BMessage& message, BMessage* reply,
		bigtime_t deliveryTimeout, bigtime_t replyTimeout);

	// True when a live application of this user holds the signature; its
	// process id in `team` when asked for.
	static bool IsRunning(const char* signature, team_id* team = nullptr);

	// be_roster's answer for an application in another process: its process
	// id as team and its executable (read from /proc) as entry ref. B_ERROR
	// when none runs.
	static status_t GetAppInfo(const char* signature, app_info* info);
};

}  // namespace BPrivate

#endif
