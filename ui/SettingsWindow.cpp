#include <SettingsWindow.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <AddressWatcher.h>
#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Slider.h>

#include <DelaySlider.h>
#include <HostEditor.h>
#include <Prefs.h>
#include <SettingsLayout.h>
#include <SettingsNoticeAlert.h>
#include <UpdateHost.h>

namespace {

const float kMargin = 8;
const float kButtonHeight = 23;
const uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;
const uint32 kTopRightButton = B_FOLLOW_RIGHT | B_FOLLOW_TOP;

}  // namespace

SettingsWindow::SettingsWindow() :
	BWindow(kFirstRunFrame, "Zephly Client Settings", B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	updateThread(-1),
	background(nullptr),
	hostList(nullptr),
	hostScroller(nullptr),
	btnAddHost(nullptr),
	btnEditHost(nullptr),
	btnRemHost(nullptr),
	btnClose(nullptr),
	sldDelay(nullptr),
	editor(nullptr),
	newHost(nullptr),
	editing(false),
	statusTarget(be_app_messenger),
	stopUpdates(false),
	updateThreadEnded(false),
	updatesAsleep(false),
	delayMovedAsleep(false),
	passRequested(false),
	unreported(kMsgHostUpdated),
	hostInExchange(nullptr)
{
	editing = false;
	Lock();

	SetSizeLimits(300, 630, 160, 400);

	BRect bounds = Bounds();
	background = new BBox(BRect(0, 0, bounds.Width(), bounds.Height()), "background",
		B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS, B_PLAIN_BORDER);
	background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(background);

	BRect boxBounds = background->Bounds();
	float boxWidth = boxBounds.Width();
	float boxHeight = boxBounds.Height();
	hostList = new BListView(BRect(kMargin, kMargin, boxWidth - 140, boxHeight - 56), "HostList",
		B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	hostScroller = new BScrollView("HostScroller", hostList, B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_NAVIGABLE, false, true, B_FANCY_BORDER);
	background->AddChild(hostScroller);

	// The column starts right of the scroll view, whatever widths the
	// platform gives its border and bar.
	float scrollerWidth = hostScroller->Bounds().Width();
	BScrollBar* verticalBar = hostScroller->ScrollBar(B_VERTICAL);
	float barWidth = verticalBar != nullptr ? verticalBar->Bounds().Width() : 0;
	float columnLeft = (boxWidth - scrollerWidth) + 48 + barWidth;
	float columnRight = boxWidth - kMargin;

	float top = kMargin;
	auto columnButton = [&](const char* name, const char* label, uint32 what) {
		BButton* button = new BButton(BRect(columnLeft, top, columnRight, top + kButtonHeight),
			name, label, new BMessage(what), kTopRightButton, kControlFlags);
		top += kButtonHeight + kMargin;
		return button;
	};
	btnAddHost = columnButton("BtnAddHost", "Add Host", kMsgAddHost);
	btnEditHost = columnButton("BtnEditHost", "Edit Host", kMsgEditHost);
	btnRemHost = columnButton("BtnRemHost", "Remove Host", kMsgRemoveHost);

	btnClose = new BButton(BRect(columnLeft + 4, boxHeight - 35, boxWidth - 12, boxHeight - 12),
		"BtnClose", "Close", new BMessage(kMsgClose), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
		kControlFlags);
	btnClose->MakeDefault(true);

	sldDelay = new DelaySlider(BRect(kMargin, boxHeight - 52, scrollerWidth + 8, boxHeight - 8),
		"SldDelay", "Update Frequency", new BMessage(kMsgDelayChanged), kMinUpdateDelay,
		kMaxUpdateDelay, B_BLOCK_THUMB, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	sldDelay->SetHashMarks(B_HASH_MARKS_TOP);
	sldDelay->SetHashMarkCount(48);
	sldDelay->SetLimitLabels("1 Minute", "2 Days");
	sldDelay->SetKeyIncrementValue(60);

	background->AddChild(btnAddHost);
	background->AddChild(btnEditHost);
	background->AddChild(btnRemHost);
	background->AddChild(btnClose);
	background->AddChild(sldDelay);

	btnAddHost->SetTarget(this);
	btnEditHost->SetTarget(this);
	btnRemHost->SetTarget(this);
	btnClose->SetTarget(this);
	sldDelay->SetTarget(this);

	// From the first store on, what the store has to say about the file
	// reaches the desktop too.
	Prefs::SetNoticeListener(&SettingsNoticeAlert::Show);

	// Lives to the end of the constructor, so that its destruction writes
	// the file after the update thread has started, first-run defaults
	// included.
	Prefs prefs;
	if (prefs.status != B_OK)
		SettingsLayout::WriteFirstRunDefaults(prefs, Frame());

	LoadHosts(prefs);

	// The layout above was made for the first-run frame; the restored size
	// moves and stretches the controls by their resizing modes.
	BRect stored = SettingsLayout::ReadWindowFrame(prefs);
	// A damaged file may hold a frame that is no place at all; it counts as
	// no stored frame.
	if (!std::isfinite(stored.left) || !std::isfinite(stored.top) || !std::isfinite(stored.right)
		|| !std::isfinite(stored.bottom))
		stored = BRect(0, 0, -1, -1);
	MoveTo(stored.left, stored.top);
	ResizeTo(stored.right - stored.left, stored.bottom - stored.top);

	sldDelay->SetValue(SettingsLayout::ReadUpdateDelay(prefs));

	Unlock();

	StartUpdateThread();
}

SettingsWindow::~SettingsWindow()
{
	StopUpdateThread();

	// An editor still open holds a plain pointer to this window and to a
	// host: it is asked to close, and waited for, before either goes.
	if (editorMessenger.IsValid()) {
		editorMessenger.SendMessage(B_QUIT_REQUESTED);
		// Bounded, in real time: the editor's loop has nothing to wait for.
		for (int32 round = 0; round < 2000 && editorMessenger.IsValid(); round++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}

	while (hostList->CountItems() > 0)
		delete static_cast<UpdateHost*>(hostList->RemoveItem(hostList->CountItems() - 1));
	delete newHost;
	newHost = nullptr;

	// The box takes every control, the scroll view and the list with it.
	RemoveChild(background);
	delete background;
}

void
SettingsWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgAddHost:
			AddHost();
			break;
		case kMsgEditHost:
			EditHost();
			break;
		case kMsgHostSaved:
			HostSaved();
			break;
		case kMsgHostCancelled:
			HostCancelled();
			break;
		case kMsgRemoveHost:
			RemoveHost();
			break;
		case kMsgDelayChanged:
			DelayChanged();
			break;
		case kMsgClose:
			PostMessage(B_QUIT_REQUESTED);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool
SettingsWindow::EditorOpen() const
{
	return editorMessenger.IsValid();
}

void
SettingsWindow::OpenEditor(UpdateHost* host)
{
	editor = new HostEditor(this);
	BRect frame = Frame();
	BRect editorBounds = editor->Bounds();
	float x = frame.left + (frame.right - frame.left) * 0.5f
		- (editorBounds.right - editorBounds.left) * 0.5f;
	float y = frame.top + (frame.bottom - frame.top) * 0.5f
		- (editorBounds.bottom - editorBounds.top) * 0.5f;
	editor->MoveTo(x, y);
	if (host == nullptr) {
		// An editor closed by its close box reports nothing, so the host it
		// was filling in may still be pending here.
		delete newHost;
		newHost = new UpdateHost();
		host = newHost;
	}
	editor->SetEditHost(host);
	editorMessenger = BMessenger(editor);
	editor->Show();
}

bool
SettingsWindow::QuitRequested()
{
	Prefs prefs;
	prefs.SetRect(kSettingsWindowKey, Frame());
	Hide();
	return false;
}
