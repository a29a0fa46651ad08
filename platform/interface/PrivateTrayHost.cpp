#include <PrivateTrayHost.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <AppFileInfo.h>
#include <Archivable.h>
#include <DisplayConnection.h>
#include <InputEvent.h>
#include <InputQueue.h>
#include <InputRouter.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Path.h>
#include <PrivateApplicationIdentity.h>
#include <PrivateWindowRegistry.h>
#include <Roster.h>
#include <TrayItemSnapshot.h>
#include <View.h>
#include <ViewAccess.h>
#include <WindowAccess.h>

namespace BPrivate {

namespace {

bool
names_registered_class(BMessage* archive)
{
	const char* name = nullptr;
	for (int32 index = 0; archive->FindString(B_CLASS_FIELD, index, &name) == B_OK; index++) {
		if (find_instantiation_func(name) != nullptr)
			return true;
	}
	return false;
}

// The same picture: the same size, and every pixel the same where it shows
// (the colour of a transparent pixel is never seen).
bool
same_drawing(const ViewImage& one, const ViewImage& other)
{
	if (one.width != other.width || one.height != other.height
		|| one.rgba.size() != other.rgba.size())
		return false;
	for (size_t at = 0; at + 4 <= one.rgba.size(); at += 4) {
		const uint8 alpha = one.rgba[at + 3];
		if (alpha != other.rgba[at + 3]
			|| (alpha != 0 && std::memcmp(&one.rgba[at], &other.rgba[at], 3) != 0))
			return false;
	}
	return true;
}

// kTrayWait, or ZEPHLY_TRAY_WAIT_MS when it is a plain count of
// milliseconds within kLongestTrayWait (a shorter wait for tests, a longer
// one for a slow login).
bigtime_t
tray_wait()
{
	const char* value = std::getenv("ZEPHLY_TRAY_WAIT_MS");
	if (value == nullptr || value[0] < '0' || value[0] > '9')
		return TrayHost::kTrayWait;
	char* end = nullptr;
	unsigned long long milliseconds = std::strtoull(value, &end, 10);
	if (*end != '\0' || milliseconds > TrayHost::kLongestTrayWait / 1000)
		return TrayHost::kTrayWait;
	return static_cast<bigtime_t>(milliseconds) * 1000;
}

}  // namespace

BMessenger
TrayHost::Messenger()
{
	// Guards the one-time start; the host itself is never deleted, so that a
	// view's hooks never race the process's exit.
	static std::mutex startLock;
	static TrayHost* host = nullptr;
	std::lock_guard<std::mutex> guard(startLock);
	if (host == nullptr) {
		host = new TrayHost;
		InputRouter::Default().RegisterTray(WindowAccess::DisplayInputQueue(*host));
		host->Run();
	}
	return BMessenger(host, host);
}

TrayHost::TrayHost() :
	BWindow(BRect(0, 0, 15, 15), "Tray", B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_RESIZABLE | B_AVOID_FOCUS),
	fTrayWaitEnds(system_time() + tray_wait())
{
	WindowAccess::SetHooks(*this, kHooks);
	WindowRegistry::Default().SetOutsideApplication(WindowAccess::Id(*this), true);
	fTray = new BView(Bounds(), "tray", B_FOLLOW_ALL_SIDES, 0);
	// The desktop's tray shows through wherever an item leaves its pixels
	// transparent; a view that takes its parent's colour takes this one.
	fTray->SetViewColor(B_TRANSPARENT_COLOR);
	AddChild(fTray);
}

bool
TrayHost::QuitRequested()
{
	return false;
}

void
TrayHost::DispatchMessage(BMessage* message, BHandler* handler)
{
	BMessage reply(kMsgReply);
	switch (message->what) {
		case kMsgAddItem: {
			BMessage archive;
			int32 id = 0;
			status_t status = message->FindMessage("archive", &archive);
			if (status == B_OK)
				status = AddItem(&archive, &id);
			if (status == B_NO_TRAY && system_time() < fTrayWaitEnds) {
				// The copy keeps the sender waiting for the answer.
				fWaitingAdds.emplace_back(*message, id);
				WakeAtTrayWaitEnd();
				break;
			}
			reply.AddInt32("status", status);
			reply.AddInt32("id", id);
			message->SendReply(&reply);
			break;
		}
		case kMsgSetTrayWait: {
			bigtime_t wait = 0;
			status_t status = message->FindInt64("wait", &wait);
			if (status == B_OK && wait >= 0 && wait <= kLongestTrayWait) {
				fTrayWaitEnds = system_time() + wait;
				WakeAtTrayWaitEnd();
			} else if (status == B_OK) {
				status = B_BAD_VALUE;
			}
			reply.AddInt32("status", status);
			message->SendReply(&reply);
			break;
		}
		case kMsgTrayWaitOver:
			fWakeAt = 0;
			if (system_time() >= fTrayWaitEnds)
				AnswerWaitingAdds(B_NO_TRAY);
			else
				WakeAtTrayWaitEnd();
			break;
		case kMsgRemoveItem:
			reply.AddInt32("status", RemoveItem(message));
			message->SendReply(&reply);
			break;
		case kMsgHasItem:
			reply.AddInt32("status", B_OK);
			reply.AddBool("result", FindItem(message) != fItems.end());
			message->SendReply(&reply);
			break;
		case kMsgCountItems:
			reply.AddInt32("status", B_OK);
			reply.AddInt32("count", static_cast<int32>(fItems.size()));
			message->SendReply(&reply);
			break;
		default:
			BWindow::DispatchMessage(message, handler);
			break;
	}
	PublishItems();
}

status_t
TrayHost::SetTrayWait(bigtime_t wait)
{
	BMessage request(kMsgSetTrayWait);
	request.AddInt64("wait", wait);
	BMessage reply;
	status_t status = Messenger().SendMessage(&request, &reply);
	int32 result = B_ERROR;
	if (status != B_OK)
		return status;
	return reply.FindInt32("status", &result) == B_OK ? result : B_ERROR;
}

void
TrayHost::WakeAtTrayWaitEnd()
{
	if (fWaitingAdds.empty() || fWakeAt == fTrayWaitEnds)
		return;
	fWakeAt = fTrayWaitEnds;
	// A timer of its own, as the looper has none: it only sleeps and posts.
	// The host is never deleted, so the messenger stays good; a wake-up
	// that comes early (the wait was moved) is answered by another one.
	BMessenger host(this, this);
	bigtime_t delay = std::max<bigtime_t>(fTrayWaitEnds - system_time(), 0);
	std::thread([host, delay] {
		std::this_thread::sleep_for(std::chrono::microseconds(delay));
		host.SendMessage(kMsgTrayWaitOver);
	}).detach();
}

void
TrayHost::AnswerWaitingAdds(status_t status)
{
	std::vector<std::pair<BMessage, int32>> waiting;
	waiting.swap(fWaitingAdds);
	for (auto& [request, id] : waiting) {
		BMessage reply(kMsgReply);
		reply.AddInt32("status", status);
		reply.AddInt32("id", id);
		request.SendReply(&reply);
	}
}

void
TrayHost::TrayAvailable(bool available)
{
	if (available)
		AnswerWaitingAdds(B_OK);
}

status_t
TrayHost::AddItem(BMessage* archive, int32* id)
{
	// Only classes the running executable registered, and only for an
	// archive that names that executable, are ever rebuilt.
	if (!names_registered_class(archive))
		return B_NAME_NOT_FOUND;
	const char* addOn = nullptr;
	app_info info;
	if (archive->FindString(B_ADD_ON_FIELD, &addOn) != B_OK || addOn == nullptr
		|| be_roster->GetAppInfo(addOn, &info) != B_OK)
		return B_BAD_VALUE;

	BArchivable* object = instantiate_object(archive);
	BView* view = dynamic_cast<BView*>(object);
	if (view == nullptr) {
		delete object;
		return B_BAD_TYPE;
	}
	Item item;
	item.id = fNextId++;
	item.view = view;
	// The application's own art, for trays that show the item larger.
	BPath executable(&info.ref);
	if (executable.InitCheck() == B_OK) {
		for (ViewImage& icon : application_identity(executable.Path()).icons) {
			auto shared = std::make_shared<const ViewImage>(std::move(icon));
			if (shared->width == B_MINI_ICON)
				item.miniIcon = shared;
			else if (shared->width == B_LARGE_ICON)
				item.largeIcon = shared;
		}
	}
	fItems.push_back(item);
	fTray->AddChild(view);
	*id = static_cast<int32>(item.id);
	// Handed to the display before the question below, which waits while
	// the display still starts: the display shows the icon as soon as it can.
	PublishItems();
	// Without a tray the item is held, and shows when one comes.
	return display_server()->HasTray() ? B_OK : B_NO_TRAY;
}

std::vector<TrayHost::Item>::iterator
TrayHost::FindItem(BMessage* request)
{
	const char* name = nullptr;
	int32 id = 0;
	if (request->FindString("name", &name) == B_OK && name != nullptr) {
		return std::find_if(fItems.begin(), fItems.end(), [name](const Item& item) {
			return item.view->Name() != nullptr && std::strcmp(item.view->Name(), name) == 0;
		});
	}
	if (request->FindInt32("id", &id) == B_OK) {
		return std::find_if(fItems.begin(), fItems.end(),
			[id](const Item& item) { return static_cast<int32>(item.id) == id; });
	}
	return fItems.end();
}

status_t
TrayHost::RemoveItem(BMessage* request)
{
	auto found = FindItem(request);
	if (found == fItems.end())
		return B_NAME_NOT_FOUND;
	Item item = *found;
	fItems.erase(found);
	fTray->RemoveChild(item.view);
	delete item.view;
	display_server()->RemoveTrayItem(item.id);
	return B_OK;
}

const WindowHooks TrayHost::kHooks = {&TrayHost::HandleTrayInput, &TrayHost::TrayScreenOriginOf};

void
TrayHost::HandleTrayInput(BWindow& window, const InputEvent& event)
{
	static_cast<TrayHost&>(window).HandleInput(event);
}

BPoint
TrayHost::TrayScreenOriginOf(const BWindow& window, const BView& view)
{
	return static_cast<const TrayHost&>(window).ScreenOriginOf(view);
}

void
TrayHost::HandleInput(const InputEvent& event)
{
	if (const auto* click = std::get_if<TrayMouseDown>(&event))
		MouseDownOnItem(*click);
	else if (const auto* change = std::get_if<TrayAvailabilityChanged>(&event))
		TrayAvailable(change->available);
	else
		WindowAccess::HandleWindowInput(*this, event);
}

void
TrayHost::MouseDownOnItem(const TrayMouseDown& click)
{
	if (!std::isfinite(click.where.x) || !std::isfinite(click.where.y)
		|| !std::isfinite(click.screenWhere.x) || !std::isfinite(click.screenWhere.y))
		return;
	auto found = std::find_if(fItems.begin(), fItems.end(),
		[&click](const Item& item) { return item.id == click.item; });
	if (found == fItems.end())
		return;
	BView* view = found->view;
	BRect bounds = view->Bounds();
	BPoint where = click.where;
	where.x = std::clamp(where.x, 0.0f, std::max(bounds.Width(), 0.0f));
	where.y = std::clamp(where.y, 0.0f, std::max(bounds.Height(), 0.0f));
	// The view stands where the click fell, so that its ConvertToScreen
	// gives the click's screen point; no window moves.
	found->screenOrigin = click.screenWhere - where;

	ViewMouseDown mouseDown;
	mouseDown.window = WindowAccess::Id(*this);
	mouseDown.view = ViewAccess::Id(*view);
	mouseDown.where = where;
	mouseDown.buttons = click.buttons;
	mouseDown.clicks = click.clicks;
	WindowAccess::HandleWindowInput(*this, mouseDown);
}

BPoint
TrayHost::ScreenOriginOf(const BView& view) const
{
	for (const Item& item : fItems) {
		if (!item.screenOrigin || !ViewAccess::IsAncestorOf(*item.view, &view))
			continue;
		return *item.screenOrigin
			+ (ViewAccess::OffsetInWindow(view) - ViewAccess::OffsetInWindow(*item.view));
	}
	return WindowAccess::WindowScreenOriginOf(*this, view);
}

void
TrayHost::PublishItems()
{
	DisplayServer* display = display_server();
	for (Item& item : fItems) {
		std::shared_ptr<const ViewImage> image = ViewAccess::RenderedImage(*item.view);
		std::string toolTip = item.view->ToolTip();
		if (image == item.shownImage && toolTip == item.shownToolTip && display == item.shownOn)
			continue;
		TrayItemSnapshot snapshot;
		snapshot.id = item.id;
		snapshot.name = item.view->Name() != nullptr ? item.view->Name() : "";
		snapshot.width = item.view->Bounds().Width();
		snapshot.height = item.view->Bounds().Height();
		snapshot.image = image;
		// Only a view that shows the plain icon is shown by the larger art:
		// nothing it draws is lost at a larger size.
		if (image && item.miniIcon && item.largeIcon && same_drawing(*image, *item.miniIcon))
			snapshot.largeImage = item.largeIcon;
		snapshot.toolTip = toolTip;
		display->UpdateTrayItem(std::move(snapshot));
		item.shownImage = image;
		item.shownToolTip = std::move(toolTip);
		item.shownOn = display;
	}
}

}  // namespace BPrivate
