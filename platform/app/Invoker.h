// An object that sends a copy of its message to a target when invoked:
// the base of controls and menu items.
#ifndef INVOKER_H
#define INVOKER_H

#include <memory>

#include <Messenger.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

class BInvoker {
public:
	BInvoker();
	// Takes ownership of the message.
	BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
	BInvoker(BMessage* message, BMessenger target);
	virtual ~BInvoker();

	// Takes ownership of the message (nullptr removes it) and deletes the old one.
	virtual status_t SetMessage(BMessage* message);
	BMessage* Message() const;
	uint32 Command() const;

	// A handler that is not yet in a looper is no valid target: the call
	// returns B_BAD_HANDLER and the invoker then has no target.
	virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
	virtual status_t SetTarget(BMessenger messenger);
	bool IsTargetLocal() const;
	BHandler* Target(BLooper** looper = nullptr) const;
	BMessenger Messenger() const;

	// Sends a copy of `message`, or of the invoker's own message when nullptr,
	// to the target. B_BAD_VALUE when there is no message to send.
	virtual status_t Invoke(BMessage* message = nullptr);

private:
	std::unique_ptr<BMessage> fMessage;
	BMessenger fMessenger;
};

#endif
