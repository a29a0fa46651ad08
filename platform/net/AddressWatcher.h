// Watches the kernel's routing messages (rtnetlink: IPv4 addresses, routes,
// links) on the platform's event loop and calls back when the machine's own
// address may have changed: the default route's source address or interface
// changed, or a link came up. Changes that come within the settle time are
// answered by one call; a change elsewhere (another interface's address, a
// route that is not the default) makes none. Between messages the loop
// blocks in poll() without a time limit, so an idle machine never wakes it.
#ifndef ADDRESS_WATCHER_H
#define ADDRESS_WATCHER_H

#include <functional>
#include <memory>

#include <SupportDefs.h>

class BAddressWatcher {
public:
	static constexpr bigtime_t kDefaultSettleTime = 1000000;

	// `changed` runs on the event loop's thread, which the platform's other
	// watchers share: it must not block.
	explicit BAddressWatcher(std::function<void()> changed,
		bigtime_t settleTime = kDefaultSettleTime);
	BAddressWatcher(const BAddressWatcher&) = delete;
	BAddressWatcher& operator=(const BAddressWatcher&) = delete;
	// Stops watching; a call in progress finishes first.
	~BAddressWatcher();

	// B_OK once the loop watches, else why it could not.
	status_t InitCheck() const;

private:
	struct State;

	std::unique_ptr<State> fState;
	status_t fStatus;
};

#endif
