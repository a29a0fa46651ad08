// The hosts whose last update failed for a passing reason (the service out
// of reach, no reply in time) and are to be sent again, alone, before their
// next pass: the first time a minute after the failure, then after 2, 4, 8 …
// minutes. Hosts that failed in one batch of exchanges (a pass, or the
// retries of one wake-up) start their wait together at its end, so they are
// due together and retried in one wake-up. A pass sends every host anyway,
// so it clears the ladder. The settings window's lock guards it.
#ifndef RETRY_LADDER_H
#define RETRY_LADDER_H

#include <vector>

#include <SupportDefs.h>

class UpdateHost;

class RetryLadder {
public:
	static constexpr bigtime_t kFirstWait = 60 * 1000000LL;
	// Far beyond the longest interval between passes (2800 minutes), which
	// ends every ladder first; it only keeps the doubling from overflowing.
	static constexpr bigtime_t kLongestWait = 4096 * kFirstWait;

	// What TakeDue hands out: the host and the wait that led to its retry.
	struct Due {
		UpdateHost* host = nullptr;
		bigtime_t wait = 0;
	};

	// host failed for a passing reason after waiting `waited` for this try
	// (0 for a try of its own: a pass, or a saved host); its next wait is
	// the first one, or double the last, and starts with StartWaits.
	void Failed(UpdateHost* host, bigtime_t waited);
	// host succeeded, was refused, or left the list: it is not retried.
	void Forget(UpdateHost* host);
	// A pass begins: it sends every host.
	void Clear();
	// The waits of the hosts that failed since the last call start at now.
	void StartWaits(bigtime_t now);
	// When the first retry is due; B_INFINITE_TIMEOUT with none waiting.
	bigtime_t NextDue() const;
	// The host that failed first among those due at now, taken off the
	// ladder; none (host nullptr) when no host is due.
	Due TakeDue(bigtime_t now);

private:
	struct Entry {
		UpdateHost* host;
		bigtime_t wait;
		// B_INFINITE_TIMEOUT until its wait starts.
		bigtime_t due;
	};

	std::vector<Entry> entries;
};

#endif
