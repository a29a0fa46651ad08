// A rectangle of a window that draws and takes input. Views form a tree: a
// window holds root views, each view its children, which it owns and deletes.
// Every call that reads or changes a view attached to a window needs that
// window's lock.
#ifndef VIEW_H
#define VIEW_H

#include <memory>
#include <string>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>

class BBitmap;
class BMessage;
class BWindow;

namespace BPrivate {
class ViewAccess;
struct ViewHooks;
struct ViewImage;
}

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// Rebuilds a view from what Archive wrote: frame, name, resizing mode,
	// flags, view colour, drawing mode, and with a deep archive the children
	// that can be rebuilt. Missing or unusable fields keep their defaults.
	explicit BView(BMessage* archive);
	virtual ~BView();

	// A plain view from an archive whose "class" names BView; else null.
	static BArchivable* Instantiate(BMessage* archive);
	// Adds the view's fields and, with deep, each child's archive. It adds
	// no "class" field: the class that is to be rebuilt names itself.
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	// Hooks.
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MessageReceived(BMessage* message) override;

	// The tree. AddChild fails quietly (the child is not taken) when the child
	// already has a parent or window, or is this view or one of its parents.
	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* Parent() const;
	BWindow* Window() const;
	// This view or the first view of its subtree with the name, depth first.
	BView* FindView(const char* name) const;

	// Geometry. The frame is in the parent's coordinates, the bounds in the
	// view's own ((0, 0) at its left-top).
	BRect Frame() const;
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void ResizeTo(float width, float height);
	void ResizeBy(float dWidth, float dHeight);
	uint32 ResizingMode() const;
	virtual void SetResizingMode(uint32 mode);
	uint32 Flags() const;
	virtual void SetFlags(uint32 flags);

	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;

	// Focus and the mouse.
	virtual void MakeFocus(bool focus = true);
	bool IsFocus() const;
	// Where the mouse was, in this view's coordinates, and which buttons
	// were down, for the mouse event being handled (else the last one).
	void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);

	// Drawing, into the view's off-screen image. Before Draw is called the
	// image is filled with the view colour.
	virtual void SetViewColor(rgb_color color);
	rgb_color ViewColor() const;
	virtual void SetHighColor(rgb_color color);
	virtual void SetLowColor(rgb_color color);
	virtual void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;
	void MovePenTo(float x, float y);
	void FillRect(BRect rect, pattern fill = B_SOLID_HIGH);
	// Draws the bitmap with its left-top pixel at the pen (or at where) in
	// the drawing mode: B_OP_COPY writes every pixel, B_OP_OVER leaves the
	// image untouched under transparent ones.
	void DrawBitmap(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	float StringWidth(const char* string) const;
	void Invalidate();

	// A short text a display shows while the pointer rests on the view (and
	// on its tray icon, for a view in the tray). Null or "" for none.
	void SetToolTip(const char* text);
	const char* ToolTip() const;

private:
	// The window, the tray host and the display reach the view through it.
	friend class BPrivate::ViewAccess;

	void NotifyChanged();
	void AttachTree(BWindow* window);
	void DetachTree();
	void CallAllAttached();
	void SetFrame(BRect frame);
	void ParentResized(float dWidth, float dHeight);
	bool IsAncestorOf(const BView* view) const;
	BView* FindViewById(uint32 id);
	BPoint OffsetInWindow() const;
	// Where the view's (0, 0) is on the screen; in the window without one.
	BPoint ScreenOrigin() const;
	// Draws the view into its image when it changed; the image to show.
	std::shared_ptr<const BPrivate::ViewImage> RenderedImage();
	BPrivate::ViewImage* Canvas();

	uint32 fId;
	// What the display's side of this view's class does (ViewAccess).
	const BPrivate::ViewHooks* fHooks;
	BRect fFrame;
	uint32 fResizingMode;
	uint32 fFlags;
	BView* fParent = nullptr;
	BWindow* fWindow = nullptr;
	// Owned: deleted with this view.
	std::vector<BView*> fChildren;
	rgb_color fViewColor;
	rgb_color fHighColor;
	rgb_color fLowColor;
	drawing_mode fDrawingMode = B_OP_COPY;
	BPoint fPenLocation;
	BFont fFont;
	std::string fToolTip;
	std::unique_ptr<BPrivate::ViewImage> fCanvas;
	std::shared_ptr<const BPrivate::ViewImage> fImage;
	bool fNeedsDraw = true;
	bool fRendering = false;
};

#endif
