// What the desktop shows of the updates: the last result of each host for
// the tray icon's tooltip, and a notification for each change of state (a
// host that fails, the service out of reach, a failing host that succeeds
// again), never one for a pass that only repeats the last.
#ifndef UPDATE_STATUS_H
#define UPDATE_STATUS_H

#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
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
	// change calls for, if any. A failure's content is one sentence that
	// names the host, says what happened and what to do; a recovery's is
	// the service's answer. host is the host's name as the record has
	// it: the status is kept by it and shows it as one line of text
	// (PrintableText::Line); markup is the display's to escape.
	std::optional<Notice> Take(const std::string& host, const UpdateResult& result,
		std::time_t when);

	// The notice for a host without "Use NAT (Gateway)" that sent a private
	// address: it names the host, the address and the switch.
	static Notice PrivateAddressNotice(const std::string& host, const std::string& address);

	// A pass over the list has updated these hosts: the others have left
	// the list (or were renamed) and leave the status.
	void KeepOnly(const std::vector<std::string>& hosts);

	// One line per host, in the order they were first heard of, with the
	// last result and its local time, as "host: Update Successful! (14:05)";
	// "No hosts yet" before the first result. Past kMostHostsShown hosts a
	// last line counts the others: a tooltip is read at a glance.
	std::string ToolTip() const;

	static constexpr size_t kMostHostsShown = 10;

	// Whether ToolTip may read otherwise than when this was last asked: a
	// result of a host past the first kMostHostsShown changes nothing shown.
	bool TakeToolTipChange();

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

	std::vector<HostEntry> hostEntries;
	// Where each host is in hostEntries: a result is taken for every host of a
	// pass, so finding it must not cost a walk of the whole list.
	std::unordered_map<std::string, size_t> entryByName;
	bool toolTipChanged = true;
	// False from the first result that could not reach the service until
	// the service answers again, so an outage is told once, not per host.
	bool serviceReached = true;
};

#endif
