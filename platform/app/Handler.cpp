#include <Handler.h>

#include <Looper.h>

#include "PrivateLooperState.h"

BHandler::BHandler(const char* name) :
	fName(name != nullptr ? name : ""),
	fToken(std::make_shared<handler_token>(this))
{
}

BHandler::~BHandler()
{
	if (fLooper != nullptr && fLooper != this)
		fLooper->RemoveHandler(this);
	std::lock_guard<std::mutex> guard(fToken->mutex);
	fToken->handler = nullptr;
	fToken->looper.reset();
}

void
BHandler::MessageReceived(BMessage* message)
{
	// Unhandled messages travel along the chain; at its end they are dropped
	// (a sender that waits for a reply then gets B_NO_REPLY).
	if (fNextHandler != nullptr && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}

BLooper*
BHandler::Looper() const
{
	return fLooper;
}

const char*
BHandler::Name() const
{
	return fName.c_str();
}

void
BHandler::SetNextHandler(BHandler* handler)
{
	fNextHandler = handler;
}
