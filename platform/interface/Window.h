// A window: a looper whose thread starts at the first Show, and the tree of
// views it shows. The window's lock guards its views and everything they
// hold; the window handles the display's input in DispatchMessage with the
// lock held.
#ifndef WINDOW_H
#define WINDOW_H

#include <memory>
#include <string>

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Point.h>
#include <Rect.h>

class BButton;
class BMessage;
class BView;

namespace BPrivate {
class InputQueue;
class WindowAccess;
struct WindowHooks;
}

enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21,
};

enum window_look {
	B_BORDERED_WINDOW_LOOK = 20,
	B_NO_BORDER_WINDOW_LOOK = 19,
	B_TITLED_WINDOW_LOOK = 1,
	B_DOCUMENT_WINDOW_LOOK = 11,
	B_MODAL_WINDOW_LOOK = 3,
	B_FLOATING_WINDOW_LOOK = 7,
};

enum window_feel {
	B_NORMAL_WINDOW_FEEL = 0,
	B_MODAL_SUBSET_WINDOW_FEEL = 2,
	B_MODAL_APP_WINDOW_FEEL = 1,
	B_MODAL_ALL_WINDOW_FEEL = 3,
	B_FLOATING_SUBSET_WINDOW_FEEL = 5,
	B_FLOATING_APP_WINDOW_FEEL = 4,
	B_FLOATING_ALL_WINDOW_FEEL = 6,
};

// Window flags.
enum : uint32 {
	B_NOT_MOVABLE = 0x00000001,
	B_NOT_CLOSABLE = 0x00000020,
	B_NOT_ZOOMABLE = 0x00000040,
	B_NOT_MINIMIZABLE = 0x00004000,
	B_NOT_RESIZABLE = 0x00000002,
	B_NOT_H_RESIZABLE = 0x00000004,
	B_NOT_V_RESIZABLE = 0x00000008,
	B_AVOID_FRONT = 0x00000080,
	B_AVOID_FOCUS = 0x00002000,
	B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
	B_OUTLINE_RESIZE = 0x00001000,
	B_NO_WORKSPACE_ACTIVATION = 0x00000100,
	B_ASYNCHRONOUS_CONTROLS = 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE = 0x00100000,
};

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	// Hides the window from the display, then ends its loop and deletes it.
	// Called with the lock held, as every looper's Quit.
	virtual void Quit() override;
	virtual bool QuitRequested() override;
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;
	virtual void MessageReceived(BMessage* message) override;
	// Called when the user moved or resized the window.
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);

	// The first Show starts the window's thread; Show on a shown window
	// brings it back to the front (restored if the user minimised it), and
	// Hide on a hidden one does nothing.
	virtual void Show();
	virtual void Hide();

	// The frame of the window's content, in screen coordinates.
	BRect Frame() const;
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	// Brought within the size limits; the root views follow by their
	// resizing modes.
	void ResizeTo(float width, float height);
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;

	const char* Title() const;
	bool IsModal() const;

	// The button that Enter invokes, whichever view has the focus;
	// BButton::MakeDefault calls this.
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;
	BView* CurrentFocus() const;

private:
	// The views, the input path and the platform's own windows reach the
	// window through it.
	friend class BPrivate::WindowAccess;

	void Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
		uint32 workspace);
	void SetFocusView(BView* view);
	void ViewChanged();
	void ViewDetached(BView* view);
	BView* InputView(uint32 viewId);
	// Escape does what the close box does; Enter is the default button's
	// (the focus view's in a window without one); a button or a slider with
	// the display's focus takes any other key; else the focus view does.
	void DeliverKey(const char* bytes, uint32 displayFocus);
	void CloseBoxClicked();
	void UserMoved(BPoint where);
	void UserResized(float width, float height);
	void PublishSnapshot();

	uint32 fId;
	// What this window's class does with the display's input and where it
	// places its views on the screen (WindowAccess).
	const BPrivate::WindowHooks* fHooks;
	std::string fTitle;
	BRect fFrame;
	window_look fLook;
	window_feel fFeel;
	uint32 fFlags;
	uint32 fWorkspaces;
	float fMinWidth = 0;
	float fMaxWidth = 32768;
	float fMinHeight = 0;
	float fMaxHeight = 32768;
	// The root of the view tree, covering the window's bounds; the
	// application's views are its children.
	std::unique_ptr<BView> fTopView;
	// Shared with the input router, which may hand it an event while the
	// window is being deleted.
	std::shared_ptr<BPrivate::InputQueue> fInput;
	BButton* fDefaultButton = nullptr;
	BView* fFocus = nullptr;
	BPoint fMouseWhere;
	uint32 fMouseButtons = 0;
	bool fShown = false;
	bool fStarted = false;
	bool fQuitting = false;
	bool fDirty = false;
	bool fFlushPending = false;
	uint64 fShowOrder = 0;
	uint64 fActivation = 0;
	uint64 fMarker = 0;
};

#endif
