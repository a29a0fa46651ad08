/*
 * Couples a message it owns with a messenger to its target, and Invoke sends the one through the
 * other. Either can be replaced at any time without touching the other.
 */
#include <Invoker.h>

#include <Message.h>

BInvoker::BInvoker()
{
}

// The status of SetTarget is lost here; a target that fails leaves an empty messenger.
BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper) :
	fMessage(message)
{
	SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target) : fMessage(message), fMessenger(target)
{
}

BInvoker::~BInvoker()
{
}

status_t
BInvoker::SetMessage(BMessage* message)
{
	// Resetting to the pointer already held would delete the message and keep it dangling.
	if (message != fMessage.get())
		fMessage.reset(message);
	return B_OK;
}

BMessage*
BInvoker::Message() const
{
	return fMessage.get();
}

uint32
BInvoker::Command() const
{
	return fMessage ? fMessage->what : 0;
}

status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	if (handler == nullptr && looper == nullptr) {
		fMessenger = BMessenger();
		return B_OK;
	}
	status_t status = B_OK;
	fMessenger = BMessenger(handler, looper, &status);
	// A failed change also gives up the previous target.
	if (status != B_OK)
		fMessenger = BMessenger();
	return status;
}

status_t
BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	return B_OK;
}

bool
BInvoker::IsTargetLocal() const
{
	return fMessenger.IsTargetLocal();
}

BHandler*
BInvoker::Target(BLooper** looper) const
{
	return fMessenger.Target(looper);
}

BMessenger
BInvoker::Messenger() const
{
	return fMessenger;
}

status_t
BInvoker::Invoke(BMessage* message)
{
	// A message passed in is used for this send only and does not replace the stored one.
	if (message == nullptr)
		message = fMessage.get();
	if (message == nullptr)
		return B_BAD_VALUE;
	return fMessenger.SendMessage(message);
}
