#include "RetryLadder.h"

#include <algorithm>

void
RetryLadder::Failed(UpdateHost* host, bigtime_t waited)
{
	bigtime_t wait = waited <= 0 ? kFirstWait : std::min(waited * 2, kLongestWait);
	Forget(host);
	entries.push_back(Entry{host, wait, B_INFINITE_TIMEOUT});
}

void
RetryLadder::Forget(UpdateHost* host)
{
	std::erase_if(entries, [host](const Entry& entry) { return entry.host == host; });
}

void
RetryLadder::Clear()
{
	entries.clear();
}

void
RetryLadder::StartWaits(bigtime_t now)
{
	for (Entry& entry : entries) {
		if (entry.due == B_INFINITE_TIMEOUT)
			entry.due = now + entry.wait;
	}
}

bigtime_t
RetryLadder::NextDue() const
{
	bigtime_t next = B_INFINITE_TIMEOUT;
	for (const Entry& entry : entries)
		next = std::min(next, entry.due);
	return next;
}

RetryLadder::Due
RetryLadder::TakeDue(bigtime_t now)
{
	auto due = std::find_if(entries.begin(), entries.end(),
		[now](const Entry& entry) { return entry.due <= now; });
	if (due == entries.end())
		return Due{};
	Due taken{due->host, due->wait};
	entries.erase(due);
	return taken;
}
