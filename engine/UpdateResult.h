// What one update of one host came to, for the application's status: the
// printed lines stay the record on standard output, this is what a desktop
// user is shown.
#ifndef UPDATE_RESULT_H
#define UPDATE_RESULT_H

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
};

#endif
