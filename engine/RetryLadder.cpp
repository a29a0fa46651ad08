#include "RetryLadder.h"

#include <algorithm>

void
RetryLadder::Failed(UpdateHost* host, bigtime_t waited)
{
	bigtime_t wait = waited <= 0 ? kFirstWait : std::min(waited * 2, kLongestWait);
	Forget(host);
	fEntries.push_back(Entry{host, wait, B_INFINITE_TIMEOUT});
}

void
RetryLadder::Forget(UpdateHost* host)
{
	std::erase_if(fEntries, [host](const Entry& entry) { return entry.host == host; });
}

void
RetryLadder::Clear()
{
	fEntries.clear();
}

void
RetryLadder::StartWaits(bigtime_t now)
{
	for (Entry& entry : fEntries) {
		if (entry.due == B_INFINITE_TIMEOUT)
			entry.due = now + entry.wait;
	}
}

bigtime_t
RetryLadder::NextDue() const
{
	bigtime_t next = B_INFINITE_TIMEOUT;
	for (const Entry& entry : fEntries)
		next = std::min(next, entry.due);
	return next;
}

RetryLadder::Due
RetryLadder::TakeDue(bigtime_t now)
{
	auto due = std::find_if(fEntries.begin(), fEntries.end(),
		[now](const Entry& entry) { return entry.due <= now; });
	if (due == fEntries.end())
		return Due{};
	Due taken{due->host, due->wait};
	fEntries.erase(due);
	return taken;
}
