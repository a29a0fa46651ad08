// Platform-internal: which windows of the process are shown, in which order,
// and which of them are modal, so that a modal window can block input to the
// application's other windows.
#ifndef PRIVATE_WINDOW_REGISTRY_H
#define PRIVATE_WINDOW_REGISTRY_H

#include <map>
#include <mutex>

#include <SupportDefs.h>

namespace BPrivate {

class WindowRegistry {
public:
	static WindowRegistry& Default();

	// Returns the window's show order (larger for later).
	uint64 Shown(uint32 windowId, bool modal);
	void Hidden(uint32 windowId);
	void Removed(uint32 windowId);
	// A window that is not the application's own (the tray's host window):
	// modal windows never block it, and it never blocks others.
	void SetOutsideApplication(uint32 windowId, bool outside);

	// Whether a shown modal window of the application, other than this
	// window, was shown after every other shown modal window: then input to
	// this window is refused.
	bool IsBlocked(uint32 windowId) const;

private:
	WindowRegistry() = default;

	struct Entry {
		bool shown = false;
		bool modal = false;
		bool outside = false;
		uint64 order = 0;
	};

	// Guards every member; a leaf lock, taken under a window's lock.
	mutable std::mutex fLock;
	std::map<uint32, Entry> fWindows;
	uint64 fNextOrder = 1;
};

}  // namespace BPrivate

#endif
