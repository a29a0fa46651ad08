// What the desktop shows of the updates: the last result of each host for
// the tray icon's tooltip, and a notification for each change of state (a
// host that fails, the service out of reach, a failing host that succeeds
// again), never one for a pass that only repeats the last.
#ifndef UPDATE_STATUS_H
#define UPDATE_STATUS_H

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "UpdateResult.h"

class UpdateStatus {
public:
	struct Notice {
		bool failure = false;
		std::string title;
		std::string content;
	};

	// Takes one host's result, updated at when; returns the notice this
	// change calls for, if any.
	std::optional<Notice> Take(const std::string& host, const UpdateResult& result,
		std::time_t when);

	// A pass over the list has updated these hosts: the others have left
	// the list (or were renamed) and leave the status.
	void KeepOnly(const std::vector<std::string>& hosts);

	// One line per host, in the order they were first heard of, with the
	// last result and its local time, as "host: Update Successful! (14:05)";
	// "No hosts yet" before the first result.
	std::string ToolTip() const;

private:
	enum class HostState {
		kHeld,
		kRefused,
		kUnreached,
	};

	struct HostEntry {
		std::string name;
		HostState state = HostState::kHeld;
		std::string detail;
		std::time_t when = 0;
	};

	HostEntry* Find(const std::string& host);

	std::vector<HostEntry> fHosts;
	// False from the first result that could not reach the service until
	// the service answers again, so an outage is told once, not per host.
	bool fServiceReached = true;
};

#endif
