// The application's icon in the desktop bar's tray. The application builds
// one only to hand it over: the tray archives it and rebuilds its own copy
// through Instantiate, which draws the mini icon, opens the menu on a
// secondary-button click, forwards the menu's what-codes to the
// application by its signature, and shows the application's update status
// as its tooltip.
#ifndef SHELF_VIEW_H
#define SHELF_VIEW_H

#include <View.h>

class BBitmap;
class BMessage;
class ZephlyPopupMenu;

class ShelfView : public BView {
public:
	enum {
		// To the application when the view is attached: each change of the
		// update status comes back as a reply, kMsgSetToolTip with "text".
		kMsgWatchStatus = 'STWT',
		kMsgSetToolTip = 'TTIP',
	};

	ShelfView();
	explicit ShelfView(BMessage* archive);
	virtual ~ShelfView();

	virtual status_t Archive(BMessage* archive, bool deep = true) const override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;

	static BArchivable* Instantiate(BMessage* archive);
	// A new 16 x 16 B_CMAP8 bitmap with the running application's mini
	// icon; the caller owns it. Without the icon the bitmap stays blank.
	BBitmap* GetAppIcon();
	// Queues the message at the running application; the result is not
	// used (without an application the message is dropped).
	void SendMessageToApplication(BMessage* message);

private:
	// Owned; read when the view is rebuilt from its archive or attached.
	BBitmap* icon;
	// Owned.
	ZephlyPopupMenu* menu;
};

#endif
