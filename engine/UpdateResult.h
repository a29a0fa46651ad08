// What one update of one host came to, for the application's status: the
// printed lines stay the record on standard output, this is what a desktop
// user is shown.
#ifndef UPDATE_RESULT_H
#define UPDATE_RESULT_H

#include <cstdint>
#include <string>

struct UpdateResult {
	// The service holds this machine's address for the host: it was updated
	// now, or was already set.
	bool held = false;
	// The service answered (held or not); false when it could not be reached.
	bool reached = false;
	// The service's answer ("Update Successful!"), or why there was none
	// ("connection refused", "time limit", "name not found").
	std::string detail;
	// The address found for the host and sent in its request; empty when
	// the exchange failed before an address was found.
	std::string address;

	// What kept the service from answering; kNone when it answered.
	enum class Failure : int32_t {
		kNone = 0,
		// The connection was refused, or failed otherwise.
		kNoConnection,
		kTimeLimit,
		// Connected, but the request went unsent or unanswered.
		kNoReply,
		// The service's name did not resolve.
		kNameNotFound,
		// The echo that tells a host with "Use NAT (Gateway)" its address
		// failed, in any of the ways above (detail says which).
		kEchoUnreachable,
		// This machine's own address was not found.
		kNoOwnAddress,
	};
	Failure failure = Failure::kNone;
};

#endif
