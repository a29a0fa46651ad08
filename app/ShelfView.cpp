#include "ShelfView.h"

#include <Bitmap.h>
#include <Message.h>
#include <Messenger.h>

#include "AppIcon.h"
#include "AppIdentity.h"
#include "ZephlyPopupMenu.h"

ShelfView::ShelfView() :
	BView(BRect(0, 0, 15, 15), kTrayItemName, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS),
	icon(nullptr)
{
	// Made to be archived for the tray, which draws its own copy: the icon
	// is read only if this one is attached.
	SetDrawingMode(B_OP_OVER);
	menu = new ZephlyPopupMenu("ZephlyPopup", false, false, B_ITEMS_IN_COLUMN);
}

ShelfView::ShelfView(BMessage* archive) : BView(archive)
{
	icon = GetAppIcon();
	menu = new ZephlyPopupMenu("ZephlyPopup", false, false, B_ITEMS_IN_COLUMN);
}

ShelfView::~ShelfView()
{
	if (icon != nullptr)
		delete icon;
	delete menu;
}

BArchivable*
ShelfView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "ShelfView"))
		return nullptr;
	return new ShelfView(archive);
}

status_t
ShelfView::Archive(BMessage* archive, bool deep) const
{
	BView::Archive(archive, deep);
	archive->AddString("class", "ShelfView");
	// Names the executable that holds the class, so the process rebuilding the view knows where to
	// find Instantiate.
	archive->AddString("add_on", kAppSignature);
	return B_OK;
}

BBitmap*
ShelfView::GetAppIcon()
{
	if (std::unique_ptr<BBitmap> icon = ReadAppIcon(B_MINI_ICON))
		return icon.release();
	return new BBitmap(BRect(0, 0, B_MINI_ICON - 1, B_MINI_ICON - 1), B_CMAP8);
}

void
ShelfView::AttachedToWindow()
{
	if (icon == nullptr)
		icon = GetAppIcon();
	BMessenger messenger(this);
	menu->SetTarget(messenger);
	if (BView* parent = Parent())
		SetViewColor(parent->ViewColor());
	BMessage watch(kMsgWatchStatus);
	BMessenger(kAppSignature, -1, nullptr).SendMessage(&watch, messenger, 0);
}

void
ShelfView::Draw(BRect updateRect)
{
	BView::Draw(updateRect);
	DrawBitmap(icon);
}

void
ShelfView::MouseDown(BPoint where)
{
	MakeFocus(true);
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, true);
	if ((buttons & B_SECONDARY_MOUSE_BUTTON) == 0)
		return;
	// Go expects screen coordinates, while MouseDown gets the view's own.
	ConvertToScreen(&where);
	// The last argument makes Go return at once, so the window's thread is not held while the menu
	// is open.
	menu->Go(where, true, false, true);
}

void
ShelfView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case 'SHOW':
		case 'UPDT':
		case B_ABOUT_REQUESTED:
		case B_QUIT_REQUESTED:
			SendMessageToApplication(message);
			break;
		case kMsgSetToolTip: {
			const char* text = nullptr;
			if (message->FindString("text", &text) == B_OK)
				SetToolTip(text);
			break;
		}
		default:
			BView::MessageReceived(message);
			break;
	}
}

void
ShelfView::SendMessageToApplication(BMessage* message)
{
	BMessenger messenger(kAppSignature, -1, nullptr);
	messenger.SendMessage(message, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT);
}
