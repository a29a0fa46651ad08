/*
 * Keeps one table of windows, guarded by a lock, to tell whether a modal window blocks another.
 * Each showing gives a window a new order number, and IsBlocked() looks for the shown modal window
 * with the highest one.
 */
#include <PrivateWindowRegistry.h>

namespace BPrivate {

WindowRegistry&
WindowRegistry::Default()
{
	// Never destroyed: window threads may still ask while the process exits.
	static WindowRegistry* registry = new WindowRegistry;
	return *registry;
}

uint64
WindowRegistry::Shown(uint32 windowId, bool modal)
{
	std::lock_guard<std::mutex> guard(fLock);
	Entry& entry = fWindows[windowId];
	entry.shown = true;
	entry.modal = modal;
	entry.order = fNextOrder++;
	return entry.order;
}

void
WindowRegistry::Hidden(uint32 windowId)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(windowId);
	if (found != fWindows.end())
		found->second.shown = false;
}

void
WindowRegistry::Removed(uint32 windowId)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows.erase(windowId);
}

void
WindowRegistry::SetOutsideApplication(uint32 windowId, bool outside)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Creates the entry if need be, so a window can be marked before it is shown; Shown() leaves
	// the mark alone.
	fWindows[windowId].outside = outside;
}

bool
WindowRegistry::IsBlocked(uint32 windowId) const
{
	std::lock_guard<std::mutex> guard(fLock);
	auto self = fWindows.find(windowId);
	if (self != fWindows.end() && self->second.outside)
		return false;
	uint32 topModal = 0;
	uint64 topOrder = 0;
	for (const auto& [id, entry] : fWindows) {
		if (entry.shown && entry.modal && !entry.outside && entry.order > topOrder) {
			topModal = id;
			topOrder = entry.order;
		}
	}
	// With modal windows 4 (order 7) and 9 (order 8) shown, 9 wins: 4 is blocked and 9 is not.
	return topModal != 0 && topModal != windowId;
}

}  // namespace BPrivate
