// A looper: a message queue served by its own thread, and a lock that the
// thread holds while it handles a message. BApplication and BWindow are
// loopers.
#ifndef LOOPER_H
#define LOOPER_H

#include <memory>

#include <Handler.h>
#include <OS.h>

class BMessage;

#define B_LOOPER_PORT_DEFAULT_CAPACITY 200

class BLooper : public BHandler {
public:
	explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY,
		int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual ~BLooper();

	// Posting: queues a copy (or a message with only the what-code) and
	// returns at once. Messages are handled one at a time, in arrival order.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	BMessage* CurrentMessage() const;

	// Handlers
	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	void SetPreferredHandler(BHandler* handler);

	// Loop control. Run starts the looper's own thread (BApplication runs the
	// loop on the calling thread instead); messages posted before Run wait in
	// the queue. A new looper is not locked. Quit ends the loop and deletes
	// the looper: called on the looper's own thread (from a handler) it
	// returns, and the looper is deleted once that handler returns; called
	// from another thread it releases that thread's hold on the lock, lets
	// the queue reach the end request and waits until the looper's thread
	// has ended. A looper that was never run is deleted at once.
	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();
	thread_id Thread() const;
	bool IsRunning() const;

	// Locking: recursive for the owning thread; Lock from another thread
	// waits. Lock fails (false) once the looper is gone.
	bool Lock();
	void Unlock();
	bool IsLocked() const;
	status_t LockWithTimeout(bigtime_t timeout);
	thread_id LockingThread() const;
	int32 CountLocks() const;

	static BLooper* LooperForThread(thread_id thread);

protected:
	// Hooks for subclasses (BWindow, BApplication), both called on the
	// looper's thread with the looper locked. LoopStarting() runs before the
	// first message is handled; LoopEnded() after the last one, just before
	// the looper is deleted (for BApplication: before Run returns). A
	// subclass that overrides DispatchMessage to handle its own platform
	// messages passes everything else on to BLooper::DispatchMessage, which
	// turns B_QUIT_REQUESTED into QuitRequested() and Quit().
	virtual void LoopStarting();
	virtual void LoopEnded();

private:
	// Messengers, the application and windows reach the looper through it.
	friend class BPrivate::LooperAccess;

	// Runs the loop on the calling thread. Returns after Quit(), with the
	// looper locked by the caller; the looper is not deleted.
	void RunLoopOnCurrentThread();
	bool QueueIsEmpty() const;
	static status_t LoopThreadEntry(void* looper);
	BHandler* ResolveTarget(const struct queued_message& entry) const;
	status_t Post(BMessage* message, BHandler* handler, BHandler* replyTo);

	// The looper's queue and lock live in a shared state so that messengers
	// and the queue outlive the looper safely: posting to a looper that is
	// gone fails instead of touching freed memory.
	std::shared_ptr<struct looper_state> fState;
};

#endif
