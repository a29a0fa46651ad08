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

// Where a host's account, names and switches are changed.
const std::string kEditHost = "under \"Show Settings\" → \"Edit Host\"";

// A refusal in the service's words, and what it means and asks of the user
// around the host's name: one sentence.
struct Refusal {
	const char* words;
	const char* before;
	std::string after;
};

const Refusal kRefusals[] = {
	{"Bad Password.", "The service refused the password for ",
		": correct the account " + kEditHost + "."},
	{"Bad Username.", "The service knows no account by the email address given for ",
		": correct it " + kEditHost + "."},
	{"Bad Host Name.", "The service knows no host by the hostname and domain given for ",
		": correct them " + kEditHost + "."},
	{"Bad Group.", "The service knows no group by the name given for ",
		": correct it " + kEditHost + "."},
	{"This host is a redirect.", "The service keeps ",
		" as a redirect, which takes no address: make it an address host in your account "
		"with the service, or remove it under \"Show Settings\" → \"Remove Host\"."},
	{"Private IP Error.", "The service refused the private address sent for ",
		": behind a router, turn on \"Use NAT (Gateway)\" " + kEditHost + "."},
	{"Host Disabled.", "The service has disabled ",
		": enable it again in your account with the service."},
	{"Terms of Service Violation!", "The service has blocked ",
		" for a breach of its terms of service: ask the service to lift the block."},
};

// One sentence for a host the service refused: what its answer means and
// what to do.
std::string
RefusalSentence(const std::string& shownHost, const std::string& words)
{
	for (const Refusal& refusal : kRefusals)
		if (words == refusal.words)
			return refusal.before + shownHost + refusal.after;
	return "The service refused the update of " + shownHost + " with \""
		+ PrintableText::Line(words) + "\": check the host in your account with the service and "
		+ kEditHost + ".";
}

// One sentence for a host whose update did not reach the service.
std::string
UnreachedSentence(const std::string& shownHost, const UpdateResult& result)
{
	const std::string why = " (" + PrintableText::Line(result.detail) + ")";
	const std::string checkConnection = ": check this machine's network connection.";
	switch (result.failure) {
		case UpdateResult::Failure::kTimeLimit:
			return "The service did not answer within the time limit for " + shownHost
				+ checkConnection;
		case UpdateResult::Failure::kNoReply:
			return "The service gave no reply for " + shownHost + why + checkConnection;
		case UpdateResult::Failure::kNameNotFound:
			return "The service's name could not be looked up for " + shownHost
				+ ": check this machine's network connection and its name server.";
		case UpdateResult::Failure::kEchoUnreachable:
			return "The service could not tell the router's address for " + shownHost
				+ ", which has \"Use NAT (Gateway)\" on" + why + checkConnection;
		case UpdateResult::Failure::kNoOwnAddress:
			return "This machine's own address could not be found for " + shownHost + why
				+ ": check that it is connected to a network.";
		default:
			return "No connection to the service could be made for " + shownHost + why
				+ checkConnection;
	}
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
			return Notice{true, "Cannot reach the dynamic-DNS service",
				UnreachedSentence(PrintableText::Line(host), result)};
		return std::nullopt;
	}
	serviceReached = true;
	if (now == HostState::kRefused && before != HostState::kRefused)
		return Notice{true, PrintableText::Line(host) + ": update failed",
			RefusalSentence(PrintableText::Line(host), result.detail)};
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
