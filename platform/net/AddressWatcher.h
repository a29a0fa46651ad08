// Watches the kernel's routing messages (rtnetlink: IPv4 addresses, routes,
// links) on a thread of its own and calls back when the machine's own
// address may have changed: the default route's source address or interface
// changed, or a link came up. Changes that come within the settle time are
// answered by one call; a change elsewhere (another interface's address, a
// route that is not the default) makes none. Between messages the thread
// blocks in poll() without a time limit, so an idle machine never wakes it.
#ifndef ADDRESS_WATCHER_H
#define ADDRESS_WATCHER_H

#include <functional>
#include <thread>

#include <SupportDefs.h>

class BAddressWatcher {
public:
	static constexpr bigtime_t kDefaultSettleTime = 1000000;

	// `changed` runs on the watcher's thread; it must not block for long.
	explicit BAddressWatcher(std::function<void()> changed,
		bigtime_t settleTime = kDefaultSettleTime);
	BAddressWatcher(const BAddressWatcher&) = delete;
	BAddressWatcher& operator=(const BAddressWatcher&) = delete;
	// Stops the thread and waits for it; a call in progress finishes first.
	~BAddressWatcher();

	// B_OK once the thread watches, else why it could not.
	status_t InitCheck() const;

private:
	void Watch();
	// Reads every queued message; true when one may have moved the address.
	bool ReadMessages(bool& linkCameUp);

	std::function<void()> fChanged;
	bigtime_t fSettleTime;
	status_t fStatus;
	int fSocket;
	int fStopFd;
	std::thread fThread;
};

#endif
