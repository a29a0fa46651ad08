// Platform-internal: the tray host, which stands in for the desktop bar that
// holds other programs' tray views. It is a window that is never shown as a
// window: its own looper thread rebuilds each tray view from its archive,
// attaches it (so the view's hooks run on this thread), shows the view's
// drawing as a tray item, and hands it the display's clicks on that item.
// Each tray view is on the screen where the display last placed its item,
// not in this window: its ConvertToScreen gives the screen point of a click.
// BDeskbar talks to it only by messages; it never waits on the application.
//
// At login a program may start before the desktop's tray: an item added
// while there is no tray is held and shown as soon as one comes. The answer
// to AddItem waits for a tray until kTrayWait after the host started
// (B_OK once one came, B_NO_TRAY when none did); a held item still shows
// when a tray comes later, and again after the tray restarts.
#ifndef PRIVATE_TRAY_HOST_H
#define PRIVATE_TRAY_HOST_H

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Message.h>
#include <Messenger.h>
#include <Window.h>
#include <WindowAccess.h>

namespace BPrivate {

class DisplayServer;
struct TrayMouseDown;
struct ViewImage;

class TrayHost : public BWindow {
public:
	// Requests BDeskbar sends, and the fields they carry.
	enum : uint32 {
		kMsgAddItem = '_ZTA',     // "archive" (message) -> "status", "id"
		kMsgRemoveItem = '_ZTR',  // "name" or "id" -> "status"
		kMsgHasItem = '_ZTH',     // "name" or "id" -> "status", "result" (bool)
		kMsgCountItems = '_ZTC',  // -> "status", "count"
		kMsgReply = '_ZTr',
		// Test hook: "wait" (int64, microseconds from now) replaces the
		// time AddItem waits for a tray -> "status".
		kMsgSetTrayWait = '_ZTW',
		// The host to itself: the tray wait may be over.
		kMsgTrayWaitOver = '_ZTw',
	};

	// How long after the host starts an AddItem answer waits for a tray.
	// ZEPHLY_TRAY_WAIT_MS in the environment replaces it (milliseconds, up
	// to kLongestTrayWait).
	static constexpr bigtime_t kTrayWait = 10000000;
	static constexpr bigtime_t kLongestTrayWait = 120000000;

	// The process's tray host, started on the first call; it lives as long
	// as the process, as a desktop bar outlives the programs it serves.
	static BMessenger Messenger();

	void DispatchMessage(BMessage* message, BHandler* handler) override;
	// Test hook: AddItem answers wait for a tray until `wait` from now.
	static status_t SetTrayWait(bigtime_t wait);

	// The tray is not closed by a quit request.
	bool QuitRequested() override;

private:
	struct Item {
		uint32 id = 0;
		// Owned: a child of fTray, deleted when the item goes.
		BView* view = nullptr;
		std::shared_ptr<const ViewImage> shownImage;
		// The icons of the application the view names, as its resources
		// hold them; null where it has none.
		std::shared_ptr<const ViewImage> miniIcon;
		std::shared_ptr<const ViewImage> largeIcon;
		std::string shownToolTip;
		DisplayServer* shownOn = nullptr;
		// Where the view's (0, 0) was on the screen at the last click.
		std::optional<BPoint> screenOrigin;
	};

	TrayHost();

	// The tray's own input (clicks on items, the tray coming and going)
	// and the places of its views, as WindowAccess hooks.
	static const WindowHooks kHooks;
	static void HandleTrayInput(BWindow& window, const InputEvent& event);
	static BPoint TrayScreenOriginOf(const BWindow& window, const BView& view);

	status_t AddItem(BMessage* archive, int32* id);
	status_t RemoveItem(BMessage* request);
	std::vector<Item>::iterator FindItem(BMessage* request);
	void HandleInput(const InputEvent& event);
	void MouseDownOnItem(const TrayMouseDown& click);
	BPoint ScreenOriginOf(const BView& view) const;
	void PublishItems();
	void TrayAvailable(bool available);
	void AnswerWaitingAdds(status_t status);
	void WakeAtTrayWaitEnd();

	// The tray's own background, the parent of every item view, so that an
	// item can take the tray's colour. Owned by the window.
	BView* fTray;
	std::vector<Item> fItems;
	uint32 fNextId = 1;
	// AddItem requests whose answer waits for a tray (their reply goes
	// when one comes or at fTrayWaitEnds), and the id each one got.
	std::vector<std::pair<BMessage, int32>> fWaitingAdds;
	bigtime_t fTrayWaitEnds;
	// The tray wait's end for which a wake-up message is on its way.
	bigtime_t fWakeAt = 0;
};

}  // namespace BPrivate

#endif
