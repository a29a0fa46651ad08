/*
 * Turns tray calls into messages to the tray host and waits for each answer. Request() sends the
 * message and reduces the reply to one status; callers then read their own fields, such as the id
 * or the count, from the same reply.
 */
#include <Deskbar.h>

#include <Message.h>
#include <Messenger.h>
#include <PrivateTrayHost.h>
#include <View.h>

using BPrivate::TrayHost;

namespace {

// Generous: the tray host answers at once unless it is hung, or, for an
// item added before the desktop's tray came, at the end of its tray wait.
const bigtime_t kReplyTimeout = TrayHost::kLongestTrayWait + 30000000;

}  // namespace

BDeskbar::BDeskbar() = default;

BDeskbar::~BDeskbar() = default;

status_t
BDeskbar::Request(BMessage* request, BMessage* reply) const
{
	// Delivery may wait without limit; the answer gets the longest tray wait plus 30 seconds,
	// given in microseconds.
	status_t status = TrayHost::Messenger().SendMessage(request, reply, B_INFINITE_TIMEOUT,
		kReplyTimeout);
	if (status != B_OK)
		return status;
	int32 result = B_ERROR;
	// A reply of another kind, or one without a status, counts as B_ERROR; otherwise the host's
	// own status is passed on, failures included.
	if (reply->what != TrayHost::kMsgReply || reply->FindInt32("status", &result) != B_OK)
		return B_ERROR;
	return result;
}

status_t
BDeskbar::AddItem(BView* archivableView, int32* id)
{
	if (archivableView == nullptr)
		return B_BAD_VALUE;
	BMessage archive;
	status_t status = archivableView->Archive(&archive, true);
	if (status != B_OK)
		return status;
	BMessage request(TrayHost::kMsgAddItem);
	request.AddMessage("archive", &archive);
	BMessage reply;
	status = Request(&request, &reply);
	// On failure *id keeps its old value, so the caller must check the status first.
	if (status == B_OK && id != nullptr)
		reply.FindInt32("id", id);
	return status;
}

status_t
BDeskbar::RemoveItem(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	BMessage request(TrayHost::kMsgRemoveItem);
	request.AddString("name", name);
	BMessage reply;
	return Request(&request, &reply);
}

status_t
BDeskbar::RemoveItem(int32 id)
{
	// The same request code as removal by name; the field present, "id" or "name", tells which is
	// meant.
	BMessage request(TrayHost::kMsgRemoveItem);
	request.AddInt32("id", id);
	BMessage reply;
	return Request(&request, &reply);
}

bool
BDeskbar::HasItem(const char* name) const
{
	if (name == nullptr)
		return false;
	BMessage request(TrayHost::kMsgHasItem);
	request.AddString("name", name);
	BMessage reply;
	bool result = false;
	// False also covers a failed request, so it does not prove that the item is absent.
	return Request(&request, &reply) == B_OK && reply.FindBool("result", &result) == B_OK && result;
}

bool
BDeskbar::HasItem(int32 id) const
{
	BMessage request(TrayHost::kMsgHasItem);
	request.AddInt32("id", id);
	BMessage reply;
	bool result = false;
	return Request(&request, &reply) == B_OK && reply.FindBool("result", &result) == B_OK && result;
}

int32
BDeskbar::CountItems() const
{
	BMessage request(TrayHost::kMsgCountItems);
	BMessage reply;
	int32 count = 0;
	// Likewise, 0 means either an empty tray or no usable answer.
	if (Request(&request, &reply) != B_OK || reply.FindInt32("count", &count) != B_OK)
		return 0;
	return count;
}
