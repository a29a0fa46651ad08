/*
 * Runs a window: it turns events from the display into calls on its views and sends the display
 * snapshots of its state. An input message makes DispatchMessage take one event from the queue and
 * pass it through the window's hooks to a view, the key handling or the frame. Changes to views or
 * to the window mark it dirty, and one snapshot goes out after the current message; a change from
 * another thread posts a flush message to bring that about. Show publishes the first snapshot and
 * starts the thread, and from then on the display knows the window until the destructor removes
 * it.
 */
#include <Window.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include <Button.h>
#include <DisplayConnection.h>
#include <InputEvent.h>
#include <InputQueue.h>
#include <InputRouter.h>
#include <LooperAccess.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <PrivateInputMessages.h>
#include <PrivateWindowRegistry.h>
#include <Slider.h>
#include <View.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>
#include <WindowAccess.h>
#include <WindowSnapshot.h>

using BPrivate::LooperAccess;
using BPrivate::ViewAccess;
using BPrivate::WindowAccess;
using BPrivate::WindowRegistry;

namespace {

std::atomic<uint32> sNextWindowId{1};

void
look_and_feel(window_type type, window_look* look, window_feel* feel)
{
	switch (type) {
		case B_MODAL_WINDOW:
			*look = B_MODAL_WINDOW_LOOK;
			*feel = B_MODAL_APP_WINDOW_FEEL;
			break;
		case B_DOCUMENT_WINDOW:
			*look = B_DOCUMENT_WINDOW_LOOK;
			*feel = B_NORMAL_WINDOW_FEEL;
			break;
		case B_BORDERED_WINDOW:
			*look = B_BORDERED_WINDOW_LOOK;
			*feel = B_NORMAL_WINDOW_FEEL;
			break;
		case B_FLOATING_WINDOW:
			*look = B_FLOATING_WINDOW_LOOK;
			*feel = B_FLOATING_APP_WINDOW_FEEL;
			break;
		case B_TITLED_WINDOW:
		case B_UNTYPED_WINDOW:
		// Untyped and unknown types fall back to a titled window, so both results are set for any
		// input; the constructor passes them in uninitialized.
		default:
			*look = B_TITLED_WINDOW_LOOK;
			*feel = B_NORMAL_WINDOW_FEEL;
			break;
	}
}

}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	uint32 workspace) :
	BLooper(title, B_DISPLAY_PRIORITY)
{
	Init(frame, title, look, feel, flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace) :
	BLooper(title, B_DISPLAY_PRIORITY)
{
	window_look look;
	window_feel feel;
	look_and_feel(type, &look, &feel);
	Init(frame, title, look, feel, flags, workspace);
}

// The order matters: Bounds needs the frame, and attaching the top view needs a window whose id
// and hooks are set. The input queue is registered last, when the window it will deliver to is
// filled in.
void
BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	uint32 workspace)
{
	fId = sNextWindowId.fetch_add(1);
	fHooks = &WindowAccess::kWindow;
	fTitle = title != nullptr ? title : "";
	fFrame = frame;
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fWorkspaces = workspace;
	// This view is the hidden parent of all root views. It follows the window's size and passes
	// changes on to them by their resizing modes. It is not part of the snapshots, and
	// BView::Parent does not show it.
	fTopView = std::make_unique<BView>(Bounds(), nullptr, B_FOLLOW_ALL_SIDES, 0);
	ViewAccess::AttachTree(*fTopView, this);
	fInput = std::make_shared<BPrivate::InputQueue>(BMessenger(this, this));
	BPrivate::InputRouter::Default().Register(fId, fInput);
}

BWindow::~BWindow()
{
	// As in BView's destructor, a derived class's table must not be used once its part of the
	// object is gone.
	fHooks = &WindowAccess::kWindow;
	// Set before the views are detached, because each detach reports a change, and ViewChanged
	// must not post messages to a window that is going away.
	fQuitting = true;
	if (fTopView) {
		// Detached while fTopView still points to the view, since reset clears the pointer before
		// it deletes, and the views' detach hooks may ask the window for its top view.
		ViewAccess::DetachTree(*fTopView);
		fTopView.reset();
	}
	fDefaultButton = nullptr;
	fFocus = nullptr;
	BPrivate::InputRouter::Default().Unregister(fId);
	WindowRegistry::Default().Removed(fId);
	// The display hears of a window only after Show has started it, so one never shown needs no
	// removal.
	if (fStarted)
		BPrivate::display_server()->RemoveWindow(fId);
}

void
BWindow::Quit()
{
	fQuitting = true;
	if (fShown) {
		fShown = false;
		WindowRegistry::Default().Hidden(fId);
	}
	// With fQuitting set, the dispatch loop publishes nothing more, so the last state, no longer
	// shown, is sent from here.
	if (fStarted)
		PublishSnapshot();
	BLooper::Quit();
}

bool
BWindow::QuitRequested()
{
	return true;
}

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == BPrivate::kMsgInput) {
		// The message carries no event; it only says that one is waiting. If the queue is already
		// empty, nothing happens.
		if (std::optional<BPrivate::InputEvent> event = fInput->Next())
			WindowAccess::HandleInput(*this, *event);
	} else if (message->what == BPrivate::kMsgFlushSnapshot) {
		// Clearing the flag is all this message has to do; the check below does the publishing.
		fFlushPending = false;
	} else {
		BLooper::DispatchMessage(message, handler);
	}
	// Comes after the whole message, so a handler that changes ten views causes one snapshot
	// instead of ten.
	if (fDirty && fStarted && !fQuitting)
		PublishSnapshot();
}

void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BWindow::FrameMoved(BPoint)
{
}
void
BWindow::FrameResized(float, float)
{
}

// #pragma mark - showing

void
BWindow::Show()
{
	bool start = false;
	Lock();
	// The flag is set under the lock, so only one caller gets to start the thread. Run itself
	// comes after the unlock, when the first snapshot is already out.
	if (!fStarted) {
		fStarted = true;
		start = true;
	}
	if (!fShown) {
		fShown = true;
		fShowOrder = WindowRegistry::Default().Shown(fId, IsModal());
		PublishSnapshot();
	} else if (fStarted && !fQuitting) {
		// Showing a window that is already shown changes nothing else in the snapshot, so this
		// counter is how the display can tell that it was asked for again.
		fActivation++;
		PublishSnapshot();
	}
	Unlock();
	if (start)
		Run();
}

// The window stays started and keeps its thread. A later Show gets its show order from the
// registry again.
void
BWindow::Hide()
{
	Lock();
	if (fShown) {
		fShown = false;
		WindowRegistry::Default().Hidden(fId);
		PublishSnapshot();
	}
	Unlock();
}

// #pragma mark - geometry

BRect
BWindow::Frame() const
{
	return fFrame;
}

BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

// Does not call FrameMoved, which is kept for moves by the user; see UserMoved.
void
BWindow::MoveTo(BPoint where)
{
	if (!std::isfinite(where.x) || !std::isfinite(where.y))
		return;
	if (where == fFrame.LeftTop())
		return;
	fFrame.OffsetTo(where);
	ViewChanged();
}

void
BWindow::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

void
BWindow::ResizeTo(float width, float height)
{
	if (std::isnan(width) || std::isnan(height))
		return;
	// With limits of 100 and 300, a request for 500 gives 300 and one for 50 gives 100. Infinite
	// sizes are held by the limits as well; only NaN has to be refused, as it cannot be compared.
	width = std::max(fMinWidth, std::min(width, fMaxWidth));
	height = std::max(fMinHeight, std::min(height, fMaxHeight));
	if (width == fFrame.Width() && height == fFrame.Height())
		return;
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	// Passes the difference on to the root views, which move or stretch by their resizing modes.
	fTopView->ResizeTo(width, height);
	ViewChanged();
}

void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	// One bad value refuses the whole call, so the minimum never exceeds the maximum, which
	// ResizeTo relies on. Equal limits are allowed and fix the size.
	if (std::isnan(minWidth) || std::isnan(maxWidth) || std::isnan(minHeight)
		|| std::isnan(maxHeight) || maxWidth < minWidth || maxHeight < minHeight)
		return;
	fMinWidth = minWidth;
	fMaxWidth = maxWidth;
	fMinHeight = minHeight;
	fMaxHeight = maxHeight;
	// Brings a window outside the new limits back within them. If its size already fits, ResizeTo
	// reports nothing, but the limits are part of the snapshot too, hence the separate
	// ViewChanged.
	ResizeTo(fFrame.Width(), fFrame.Height());
	ViewChanged();
}

void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const
{
	if (minWidth != nullptr)
		*minWidth = fMinWidth;
	if (maxWidth != nullptr)
		*maxWidth = fMaxWidth;
	if (minHeight != nullptr)
		*minHeight = fMinHeight;
	if (maxHeight != nullptr)
		*maxHeight = fMaxHeight;
}

// #pragma mark - views

void
BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}

bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}

int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	for (int32 i = 0; i < fTopView->CountChildren(); i++) {
		if (BView* found = fTopView->ChildAt(i)->FindView(name))
			return found;
	}
	return nullptr;
}

const char*
BWindow::Title() const
{
	return fTitle.c_str();
}

bool
BWindow::IsModal() const
{
	return fFeel == B_MODAL_APP_WINDOW_FEEL || fFeel == B_MODAL_ALL_WINDOW_FEEL
		|| fFeel == B_MODAL_SUBSET_WINDOW_FEEL;
}

void
BWindow::SetDefaultButton(BButton* button)
{
	if (button == fDefaultButton)
		return;
	// A button from elsewhere is ignored: this window would not hear of its detaching, and the
	// pointer could outlive it.
	if (button != nullptr && button->Window() != this)
		return;
	if (fDefaultButton != nullptr)
		ViewAccess::SetDefault(*fDefaultButton, false);
	fDefaultButton = button;
	if (button != nullptr)
		ViewAccess::SetDefault(*button, true);
	ViewChanged();
}

BButton*
BWindow::DefaultButton() const
{
	return fDefaultButton;
}

BView*
BWindow::CurrentFocus() const
{
	return fFocus;
}

void
BWindow::SetFocusView(BView* view)
{
	if (view == fFocus)
		return;
	fFocus = view;
	ViewChanged();
}

// Called for each view of a subtree being detached, perhaps from within the view's destructor. It
// therefore only compares addresses and does not call the button to unset it.
void
BWindow::ViewDetached(BView* view)
{
	if (fFocus == view)
		fFocus = nullptr;
	if (fDefaultButton != nullptr && static_cast<BView*>(fDefaultButton) == view)
		fDefaultButton = nullptr;
	ViewChanged();
}

// #pragma mark - input

BView*
BWindow::InputView(uint32 viewId)
{
	// Gives null for 0, for the hidden top view and for an id no longer in the tree, as when a
	// view was removed after the display sent the event.
	if (viewId == 0)
		return nullptr;
	BView* view = ViewAccess::FindViewById(*fTopView, viewId);
	return view == fTopView.get() ? nullptr : view;
}

// Posts the request instead of quitting on the spot, so it takes its turn in the message queue.
// Escape comes through here too, and so has no effect on a window that is not closable.
void
BWindow::CloseBoxClicked()
{
	if ((fFlags & B_NOT_CLOSABLE) == 0)
		PostMessage(B_QUIT_REQUESTED);
}

void
BWindow::DeliverKey(const char* bytes, uint32 displayFocus)
{
	// The key's bytes end at the first NUL, as a C string's do.
	int32 length = static_cast<int32>(std::strlen(bytes));
	if (length == 0)
		return;
	if (length == 1 && bytes[0] == B_ESCAPE) {
		CloseBoxClicked();
		return;
	}
	// Enter is the default button's wherever the focus is, even on another
	// button; only a window without one lets the focus have it.
	if (bytes[0] == B_ENTER && fDefaultButton != nullptr) {
		// A disabled default button still uses up Enter; the key does not go on to the focused
		// view.
		if (fDefaultButton->IsEnabled())
			fDefaultButton->KeyDown(bytes, length);
		return;
	}
	// The user walks the controls with the display's keyboard focus, which
	// the model does not follow: a button or a slider that has it takes the
	// key itself (Space presses a button, the arrows move a slider).
	auto* control = dynamic_cast<BControl*>(InputView(displayFocus));
	// Any other view with the display's focus, a disabled button for instance, leaves the key to
	// the focus that the program set.
	bool takesKeys = control != nullptr && control->IsEnabled()
		&& (dynamic_cast<BButton*>(control) != nullptr
			|| dynamic_cast<BSlider*>(control) != nullptr);
	if (takesKeys)
		control->KeyDown(bytes, length);
	else if (fFocus != nullptr)
		fFocus->KeyDown(bytes, length);
}

void
BWindow::UserMoved(BPoint where)
{
	if ((fFlags & B_NOT_MOVABLE) != 0 || !std::isfinite(where.x) || !std::isfinite(where.y))
		return;
	BPoint old = fFrame.LeftTop();
	MoveTo(where);
	// MoveTo may leave the frame as it is, so the hook is called only if the corner really
	// changed.
	if (fFrame.LeftTop() != old)
		FrameMoved(fFrame.LeftTop());
}

void
BWindow::UserResized(float width, float height)
{
	if ((fFlags & B_NOT_RESIZABLE) != 0 || !std::isfinite(width) || !std::isfinite(height))
		return;
	// A locked direction keeps its present size while the other one follows the user.
	if ((fFlags & B_NOT_H_RESIZABLE) != 0)
		width = fFrame.Width();
	if ((fFlags & B_NOT_V_RESIZABLE) != 0)
		height = fFrame.Height();
	float oldWidth = fFrame.Width();
	float oldHeight = fFrame.Height();
	ResizeTo(width, height);
	// Compared after the limits have been applied: a window already at its maximum of 300 that is
	// pulled to 400 stays as it is and gets no FrameResized.
	if (fFrame.Width() != oldWidth || fFrame.Height() != oldHeight)
		FrameResized(fFrame.Width(), fFrame.Height());
}

// #pragma mark - the display

void
BWindow::ViewChanged()
{
	fDirty = true;
	// Before the first Show the dirty mark is enough, as Show publishes the whole state. While a
	// flush message is under way, further changes from other threads add no second one.
	if (!fStarted || fQuitting || fFlushPending)
		return;
	// On the window's own thread the snapshot goes out after the message
	// being handled; from elsewhere the window is told to publish it.
	if (find_thread(nullptr) == Thread())
		return;
	fFlushPending = true;
	PostMessage(BPrivate::kMsgFlushSnapshot);
}

void
BWindow::PublishSnapshot()
{
	BPrivate::WindowSnapshot snapshot;
	WindowAccess::FillSnapshot(*this, &snapshot);
	// Cleared after the filling, because that runs the views' Draw, and marks set meanwhile must
	// not make every snapshot ask for the next.
	fDirty = false;
	BPrivate::display_server()->UpdateWindow(std::move(snapshot));
}

// #pragma mark - WindowAccess

namespace BPrivate {

const WindowHooks WindowAccess::kWindow = {&WindowAccess::HandleWindowInput,
	&WindowAccess::WindowScreenOriginOf};

void
WindowAccess::HandleInput(BWindow& window, const InputEvent& event)
{
	window.fHooks->handleInput(window, event);
}

BPoint
WindowAccess::ScreenOriginOf(const BWindow& window, const BView& view)
{
	return window.fHooks->screenOriginOf(window, view);
}

// The window keeps a pointer to the table, so the table must outlive it.
void
WindowAccess::SetHooks(BWindow& window, const WindowHooks& hooks)
{
	window.fHooks = &hooks;
}

void
WindowAccess::HandleWindowInput(BWindow& window, const InputEvent& event)
{
	// Handled before the blocked check, so that a window held up by another one still answers the
	// barrier.
	if (const auto* barrier = std::get_if<SyncBarrier>(&event)) {
		HandleSync(window, *barrier);
		return;
	}
	// Events for a blocked window are dropped, not saved for later; this includes moves and the
	// close box.
	if (WindowRegistry::Default().IsBlocked(window.fId))
		return;
	if (const auto* click = std::get_if<ViewMouseDown>(&event)) {
		BView* view = window.InputView(click->view);
		if (view == nullptr)
			return;
		// Stored in window coordinates before the hook runs, so that GetMouse works inside
		// MouseDown for any view. A click at (5, 5) in a view at (30, 35) is kept as (35, 40), and
		// that view gets (5, 5) back.
		window.fMouseWhere = click->where + ViewAccess::OffsetInWindow(*view);
		window.fMouseButtons = click->buttons;
		view->MouseDown(click->where);
	} else if (const auto* key = std::get_if<KeyPressed>(&event)) {
		window.DeliverKey(key->bytes.c_str(), key->focus);
	} else if (std::holds_alternative<CloseBoxClicked>(event)) {
		window.CloseBoxClicked();
	} else if (const auto* moved = std::get_if<WindowMoved>(&event)) {
		window.UserMoved(moved->where);
	} else if (const auto* resized = std::get_if<WindowResized>(&event)) {
		window.UserResized(resized->width, resized->height);
	} else if (BView* view = window.InputView(input_view(event))) {
		// Typed text, a slider value, a list row: each taken by its view.
		ViewAccess::HandleUserInput(*view, event);
	}
}

void
WindowAccess::HandleSync(BWindow& window, const SyncBarrier& barrier)
{
	// Handling input often posts more messages to this window (a button's
	// own message, the close box's quit request, what their handlers post in
	// turn). The barrier is met only once the window has nothing else
	// queued, so the marker goes to the back of the queue until then; the
	// number of rounds is bounded for a window that never goes idle.
	const int32 kMaxRounds = 1000;
	if (barrier.rounds < kMaxRounds && !LooperAccess::QueueIsEmpty(window)) {
		SyncBarrier again = barrier;
		again.rounds++;
		window.fInput->DeliverInput(again);
		return;
	}
	// The largest marker wins, so that barriers from several threads never
	// see the window go back.
	window.fMarker = std::max(window.fMarker, barrier.marker);
	// DispatchMessage publishes right after this, so the marker reaches the display even if
	// nothing else changed.
	window.fDirty = true;
}

// For a window at (100, 50) and a view at (30, 35) within it, the result is (130, 85).
BPoint
WindowAccess::WindowScreenOriginOf(const BWindow& window, const BView& view)
{
	return window.fFrame.LeftTop() + ViewAccess::OffsetInWindow(view);
}

uint32
WindowAccess::Id(const BWindow& window)
{
	return window.fId;
}

const std::shared_ptr<InputQueue>&
WindowAccess::DisplayInputQueue(const BWindow& window)
{
	return window.fInput;
}

BView*
WindowAccess::TopView(const BWindow& window)
{
	return window.fTopView.get();
}

void
WindowAccess::SetFocusView(BWindow& window, BView* view)
{
	window.SetFocusView(view);
}

void
WindowAccess::ViewChanged(BWindow& window)
{
	window.ViewChanged();
}

void
WindowAccess::ViewDetached(BWindow& window, BView* view)
{
	window.ViewDetached(view);
}

BPoint
WindowAccess::MouseWhere(const BWindow& window)
{
	return window.fMouseWhere;
}

uint32
WindowAccess::MouseButtons(const BWindow& window)
{
	return window.fMouseButtons;
}

// Although the window is const, this may run the views' Draw to bring images up to date, so it
// needs the window's lock.
void
WindowAccess::FillSnapshot(const BWindow& window, WindowSnapshot* snapshot)
{
	snapshot->id = window.fId;
	snapshot->title = window.fTitle;
	snapshot->frame = window.fFrame;
	snapshot->shown = window.fShown;
	snapshot->look = window.fLook;
	snapshot->feel = window.fFeel;
	snapshot->flags = window.fFlags;
	snapshot->workspaces = window.fWorkspaces;
	snapshot->minWidth = window.fMinWidth;
	snapshot->maxWidth = window.fMaxWidth;
	snapshot->minHeight = window.fMinHeight;
	snapshot->maxHeight = window.fMaxHeight;
	snapshot->modal = window.IsModal();
	snapshot->showOrder = window.fShowOrder;
	snapshot->activation = window.fActivation;
	// View ids start at 1, so 0 stands for no button here and for no focus below.
	snapshot->defaultButton = window.fDefaultButton != nullptr
		? ViewAccess::Id(*window.fDefaultButton)
		: 0;
	snapshot->focus = window.fFocus != nullptr ? ViewAccess::Id(*window.fFocus) : 0;
	snapshot->marker = window.fMarker;

	// Lists each view before its children and gives the parent as a position in that list. Roots
	// A, with children B and C, and D give the order A, B, C, D with parents -1, 0, 0, -1. It is a
	// std::function because the lambda has to call itself.
	std::function<void(BView*, int32)> add = [&](BView* view, int32 parent) {
		ViewSnapshot item;
		ViewAccess::FillSnapshot(*view, &item);
		item.parent = parent;
		// Only plain views that ask to draw get an image; for other kinds none is added here.
		if (item.kind == ViewKind::kView && (view->Flags() & B_WILL_DRAW) != 0)
			item.image = ViewAccess::RenderedImage(*view);
		snapshot->views.push_back(std::move(item));
		int32 index = static_cast<int32>(snapshot->views.size()) - 1;
		for (BView* child : ViewAccess::Children(*view))
			add(child, index);
	};
	for (BView* root : ViewAccess::Children(*window.fTopView))
		add(root, -1);
}

}  // namespace BPrivate
