// Throw-away stand-ins for BMessage and entry_ref, only so that this test
// area links before the real implementations reach this branch. Delete this
// file once platform/app/Message.cpp and platform/storage/Entry.cpp exist.
#include <Entry.h>
#include <Message.h>

struct BMessage::Field {};

BMessage::BMessage() : what(0) {}
BMessage::BMessage(uint32 command) : what(command) {}
BMessage::BMessage(const BMessage& other) : what(other.what), fReplyTarget(other.fReplyTarget) {}
BMessage& BMessage::operator=(const BMessage& other)
{
	what = other.what;
	fReplyTarget = other.fReplyTarget;
	return *this;
}
BMessage::~BMessage() {}

entry_ref::entry_ref() {}
entry_ref::entry_ref(const char* newPath) : path(newPath != nullptr ? newPath : "") {}
