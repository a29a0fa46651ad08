// An object that receives messages inside a looper.
#ifndef HANDLER_H
#define HANDLER_H

#include <memory>
#include <string>

#include <Archivable.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;

namespace BPrivate {
class LooperAccess;
}

class BHandler : public BArchivable {
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	const char* Name() const;

	void SetNextHandler(BHandler* handler);

private:
	// Loopers and messengers reach the handler through it.
	friend class BPrivate::LooperAccess;

	std::string fName;
	BLooper* fLooper = nullptr;
	BHandler* fNextHandler = nullptr;
	// Shared with messengers so they can tell whether this handler still
	// exists; reset by the destructor.
	std::shared_ptr<struct handler_token> fToken;
};

#endif
