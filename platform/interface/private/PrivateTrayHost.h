// Platform-internal: the tray host, which stands in for the desktop bar that
// holds other programs' tray views. It is a window that is never shown as a
// window: its own looper thread rebuilds each tray view from its archive,
// attaches it (so the view's hooks run on this thread), shows the view's
// drawing as a tray item, and hands it the display's clicks on that item.
// Each tray view is on the screen where the display last placed its item,
// not in this window: its ConvertToScreen gives the screen point of a click.
// BDeskbar talks to it only by messages; it never waits on the application.
#ifndef PRIVATE_TRAY_HOST_H
#define PRIVATE_TRAY_HOST_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Messenger.h>
#include <Window.h>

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
	};

	// The process's tray host, started on the first call; it lives as long
	// as the process, as a desktop bar outlives the programs it serves.
	static BMessenger Messenger();

	void DispatchMessage(BMessage* message, BHandler* handler) override;
	// The tray is not closed by a quit request.
	bool QuitRequested() override;

protected:
	void HandleInput(const InputEvent& event) override;

private:
	struct Item {
		uint32 id = 0;
		// Owned: a child of fTray, deleted when the item goes.
		BView* view = nullptr;
		std::shared_ptr<const ViewImage> shownImage;
		std::string shownToolTip;
		DisplayServer* shownOn = nullptr;
		// Where the view's (0, 0) was on the screen at the last click.
		std::optional<BPoint> screenOrigin;
	};

	TrayHost();

	status_t AddItem(BMessage* archive, int32* id);
	status_t RemoveItem(BMessage* request);
	std::vector<Item>::iterator FindItem(BMessage* request);
	void MouseDownOnItem(const TrayMouseDown& click);
	BPoint ScreenOriginOf(const BView* view) const override;
	void PublishItems();

	// The tray's own background, the parent of every item view, so that an
	// item can take the tray's colour. Owned by the window.
	BView* fTray;
	std::vector<Item> fItems;
	uint32 fNextId = 1;
};

}  // namespace BPrivate

#endif
