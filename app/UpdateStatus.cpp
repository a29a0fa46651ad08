#include "UpdateStatus.h"

#include <algorithm>
#include <time.h>
#include <unordered_set>

#include "PrintableText.h"

namespace {

std::string
LocalClockTime(std::time_t when)
{
	char text[16] = {};
	// localtime_r, unlike localtime, does not look at the zone file again on
	// every call: ToolTip reads it once for all its lines (tzset).
	std::tm local = {};
	if (localtime_r(&when, &local) == nullptr
		|| std::strftime(text, sizeof(text), "%H:%M", &local) == 0)
		return "--:--";
	return text;
}

}  // namespace

UpdateStatus::HostEntry*
UpdateStatus::Find(const std::string& host)
{
	auto found = entryByName.find(host);
	return found != entryByName.end() ? &hostEntries[found->second] : nullptr;
}

std::optional<UpdateStatus::Notice>
UpdateStatus::Take(const std::string& host, const UpdateResult& result, std::time_t when)
{
	HostEntry* entry = Find(host);
	// A host first heard of counts as held: only a failure is news.
	HostState before = entry != nullptr ? entry->state : HostState::kHeld;
	// A new host adds a line or changes the count of the others.
	if (entry == nullptr || static_cast<size_t>(entry - hostEntries.data()) < kMostHostsShown)
		toolTipChanged = true;
	if (entry == nullptr) {
		entryByName.emplace(host, hostEntries.size());
		hostEntries.push_back(HostEntry{host, HostState::kHeld, "", 0});
		entry = &hostEntries.back();
	}
	HostState now = result.held ? HostState::kHeld
		: result.reached        ? HostState::kRefused
								: HostState::kUnreached;
	entry->state = now;
	entry->detail = result.detail;
	entry->when = when;

	if (now == HostState::kUnreached) {
		bool wasReached = serviceReached;
		serviceReached = false;
		if (wasReached)
			return Notice{true, "Cannot reach the dynamic-DNS service", result.detail};
		return std::nullopt;
	}
	serviceReached = true;
	if (now == HostState::kRefused && before != HostState::kRefused)
		return Notice{true, PrintableText::Line(host) + ": update failed", result.detail};
	if (now == HostState::kHeld && before != HostState::kHeld)
		return Notice{false, PrintableText::Line(host) + ": updated again", result.detail};
	return std::nullopt;
}

UpdateStatus::Notice
UpdateStatus::PrivateAddressNotice(const std::string& host, const std::string& address)
{
	return Notice{true, PrintableText::Line(host) + ": private address",
		PrintableText::Ascii(address)
			+ " is a private address, which nobody outside this network can reach. Behind a "
			  "router, turn on \"Use NAT (Gateway)\" for this host."};
}

void
UpdateStatus::KeepOnly(const std::vector<std::string>& hosts)
{
	std::unordered_set<std::string> kept(hosts.begin(), hosts.end());
	if (std::erase_if(hostEntries,
			[&](const HostEntry& entry) { return kept.count(entry.name) == 0; })
		> 0)
		toolTipChanged = true;
	entryByName.clear();
	for (size_t index = 0; index < hostEntries.size(); index++)
		entryByName.emplace(hostEntries[index].name, index);
}

bool
UpdateStatus::TakeToolTipChange()
{
	bool changed = toolTipChanged;
	toolTipChanged = false;
	return changed;
}

std::string
UpdateStatus::ToolTip() const
{
	if (hostEntries.empty())
		return "No hosts yet";
	tzset();
	std::string text;
	size_t shown = std::min(hostEntries.size(), kMostHostsShown);
	for (size_t index = 0; index < shown; index++) {
		const HostEntry& entry = hostEntries[index];
		if (!text.empty())
			text += "\n";
		text += PrintableText::Line(entry.name) + ": " + entry.detail + " ("
			+ LocalClockTime(entry.when) + ")";
	}
	size_t others = hostEntries.size() - shown;
	if (others > 0)
		text += "\n… and " + std::to_string(others) + (others == 1 ? " more host" : " more hosts");
	return text;
}
