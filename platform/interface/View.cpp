/*
 * Keeps a tree of views, attaches it to a window and paints each view into an off-screen image of
 * its own. Changes to the tree, the frame or the tool tip end in NotifyChanged, which tells the
 * window that the display needs a new snapshot. The window then reads the views back through
 * ViewAccess: FillSnapshot goes through a table of functions that a view class can replace, and
 * RenderedImage calls Draw if the last image is out of date. A view must be linked to its parent
 * before it is attached, and detached before the link is cut, because the hooks and the handler
 * chain use that link.
 */
#include <View.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <Archivable.h>
#include <Bitmap.h>
#include <Message.h>
#include <PrivateBitmapPainter.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>
#include <Window.h>
#include <WindowAccess.h>

using BPrivate::ViewAccess;
using BPrivate::WindowAccess;

namespace {

// Ids start at 1, which leaves 0 free to mean "no view" in snapshots and input events. The counter
// is atomic because a view can be built before any window's lock covers it.
std::atomic<uint32> sNextViewId{1};

// The largest off-screen image a view gets, per side, so that a huge frame
// cannot ask for gigabytes.
const int32 kMaxImageSide = 4096;

// Moves one edge by the parent's growth along that axis. If the parent grows by 100, an edge at 50
// goes to 150 with the far rule and to 100 with the centre rule; with any other rule it stays at
// 50.
float
follow(uint32 rule, float edge, float delta)
{
	switch (rule) {
		case B_FOLLOW_EDGE_FAR:
			return edge + delta;
		case B_FOLLOW_EDGE_CENTER:
			return edge + delta / 2;
		default:
			return edge;
	}
}

// An extent is right minus left with both edge pixels included, so 9 and 9.5 both give 10 pixels,
// and the empty frame's -1 gives 0. The limit is applied before the cast, so a huge float never
// reaches the int32 conversion.
int32
image_side(float extent)
{
	if (!std::isfinite(extent) || extent < 0)
		return 0;
	return static_cast<int32>(std::min<float>(std::floor(extent) + 1, kMaxImageSide));
}

const char* const kFieldFrame = "_frame";
const char* const kFieldName = "_name";
const char* const kFieldResizingMode = "_resize_mode";
const char* const kFieldFlags = "_flags";
const char* const kFieldViewColor = "_color";
const char* const kFieldDrawingMode = "_dmode";
const char* const kFieldChildren = "_views";

// Runs in the constructor's initializer list, before the body can check the archive, so it must
// accept a null archive itself.
const char*
archived_name(BMessage* archive)
{
	const char* name = nullptr;
	if (archive == nullptr || archive->FindString(kFieldName, &name) != B_OK)
		return nullptr;
	return name;
}

bool
is_usable_frame(BRect frame)
{
	return std::isfinite(frame.left) && std::isfinite(frame.top) && std::isfinite(frame.right)
		&& std::isfinite(frame.bottom) && frame.IsValid();
}

// Red goes in the highest byte and alpha in the lowest: (255, 128, 0, 255) becomes 0xFF8000FF. The
// parts are widened to uint32 first, since shifting 255 left by 24 would not fit a signed int.
// unpack_color must keep the same order.
int32
pack_color(rgb_color color)
{
	return static_cast<int32>((static_cast<uint32>(color.red) << 24)
		| (static_cast<uint32>(color.green) << 16) | (static_cast<uint32>(color.blue) << 8)
		| color.alpha);
}

rgb_color
unpack_color(int32 packed)
{
	uint32 value = static_cast<uint32>(packed);
	return make_color(static_cast<uint8>(value >> 24), static_cast<uint8>(value >> 16),
		static_cast<uint8>(value >> 8), static_cast<uint8>(value));
}

}  // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags) :
	BHandler(name),
	fId(sNextViewId.fetch_add(1)),
	fHooks(&ViewAccess::kView),
	fFrame(frame),
	fResizingMode(resizingMode),
	fFlags(flags),
	fViewColor(make_color(255, 255, 255)),
	fHighColor(make_color(0, 0, 0)),
	fLowColor(make_color(255, 255, 255)),
	fFont(be_plain_font)
{
}

// The defaults in the initializer list stay wherever the archive has no usable value. The starting
// frame of (0, 0, -1, -1) is an empty one, for which Canvas makes an image without pixels.
BView::BView(BMessage* archive) :
	BHandler(archived_name(archive)),
	fId(sNextViewId.fetch_add(1)),
	fHooks(&ViewAccess::kView),
	fFrame(0, 0, -1, -1),
	fResizingMode(B_FOLLOW_LEFT | B_FOLLOW_TOP),
	fFlags(0),
	fViewColor(make_color(255, 255, 255)),
	fHighColor(make_color(0, 0, 0)),
	fLowColor(make_color(255, 255, 255)),
	fFont(be_plain_font)
{
	if (archive == nullptr)
		return;
	BRect frame;
	if (archive->FindRect(kFieldFrame, &frame) == B_OK && is_usable_frame(frame))
		fFrame = frame;
	int32 value = 0;
	if (archive->FindInt32(kFieldResizingMode, &value) == B_OK)
		fResizingMode = static_cast<uint32>(value);
	if (archive->FindInt32(kFieldFlags, &value) == B_OK)
		fFlags = static_cast<uint32>(value);
	if (archive->FindInt32(kFieldViewColor, &value) == B_OK)
		fViewColor = unpack_color(value);
	// The number comes from outside and is cast to an enum, so values beyond the known modes are
	// dropped and B_OP_COPY stays.
	if (archive->FindInt32(kFieldDrawingMode, &value) == B_OK && value >= B_OP_COPY
		&& value <= B_OP_ALPHA)
		fDrawingMode = static_cast<drawing_mode>(value);

	BMessage childArchive;
	// The first index without a message ends the loop. Children with children of their own rebuild
	// them in their own constructors.
	for (int32 index = 0; archive->FindMessage(kFieldChildren, index, &childArchive) == B_OK;
		 index++) {
		// The new object belongs to this loop until AddChild takes it. An object that is no view
		// is deleted, and a null one passes through delete without effect, so one bad child does
		// not stop the others.
		BArchivable* object = instantiate_object(&childArchive);
		BView* child = dynamic_cast<BView*>(object);
		if (child != nullptr)
			AddChild(child);
		else
			delete object;
	}
}

BArchivable*
BView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BView"))
		return nullptr;
	return new BView(archive);
}

// Stops at the first field that fails, leaving the earlier ones in the message. The high and low
// colours, the font and the tool tip are not written, so a rebuilt view has the defaults for them.
status_t
BView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BHandler::Archive(archive, deep);
	if (status != B_OK)
		return status;
	if ((status = archive->AddRect(kFieldFrame, fFrame)) != B_OK)
		return status;
	if (Name() != nullptr && (status = archive->AddString(kFieldName, Name())) != B_OK)
		return status;
	if ((status = archive->AddInt32(kFieldResizingMode, static_cast<int32>(fResizingMode))) != B_OK
		|| (status = archive->AddInt32(kFieldFlags, static_cast<int32>(fFlags))) != B_OK
		|| (status = archive->AddInt32(kFieldViewColor, pack_color(fViewColor))) != B_OK
		|| (status = archive->AddInt32(kFieldDrawingMode, fDrawingMode)) != B_OK)
		return status;
	if (deep) {
		for (BView* child : fChildren) {
			BMessage childArchive;
			// A child that fails to archive is left out, and the view's own result is still B_OK.
			if (child->Archive(&childArchive, true) == B_OK)
				archive->AddMessage(kFieldChildren, &childArchive);
		}
	}
	return B_OK;
}

BView::~BView()
{
	// The derived part of the object is already gone here, so a derived class's table must not be
	// used any more. For the same reason the detach hooks called below on this view are BView's
	// empty ones, while its children, still whole, get their own.
	fHooks = &ViewAccess::kView;
	if (fParent != nullptr)
		RemoveSelf();
	else if (fWindow != nullptr)
		DetachTree();
	// The list is emptied and each child's parent cleared before the delete. Otherwise the child's
	// destructor would call RemoveSelf and work on the list of a parent that is itself being
	// destroyed.
	std::vector<BView*> children = std::move(fChildren);
	fChildren.clear();
	for (BView* child : children) {
		child->fParent = nullptr;
		delete child;
	}
}

void
BView::AttachedToWindow()
{
}
void
BView::AllAttached()
{
}
void
BView::DetachedFromWindow()
{
}
void
BView::AllDetached()
{
}
void
BView::Draw(BRect)
{
}
void
BView::MouseDown(BPoint)
{
}
void
BView::KeyDown(const char*, int32)
{
}
void
BView::FrameMoved(BPoint)
{
}
void
BView::FrameResized(float, float)
{
}

void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

// #pragma mark - tree

void
BView::AddChild(BView* child, BView* before)
{
	// The ancestor check prevents a cycle, which would make the recursive walks over the tree
	// endless.
	if (child == nullptr || child == this || child->fParent != nullptr || child->fWindow != nullptr
		|| child->IsAncestorOf(this))
		return;
	// If before is null or not a child of this view, the search returns the end and the child is
	// appended. With children A and C and before set to C, the new child lands between them.
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(position, child);
	// The parent is set before AttachTree, which reads it to choose the next handler. AllAttached
	// follows in a second pass, when the whole subtree has its window.
	child->fParent = this;
	if (fWindow != nullptr) {
		child->AttachTree(fWindow);
		child->CallAllAttached();
	}
	NotifyChanged();
}

bool
BView::RemoveChild(BView* child)
{
	if (child == nullptr || child->fParent != this)
		return false;
	return child->RemoveSelf();
}

// Unlinks the view without deleting it; the caller owns it afterwards. Detaching comes first, so
// the detach hooks still find the parent. The parent sends the notice because this view no longer
// has a window by then.
bool
BView::RemoveSelf()
{
	if (fParent == nullptr)
		return false;
	BView* parent = fParent;
	if (fWindow != nullptr)
		DetachTree();
	auto found = std::find(parent->fChildren.begin(), parent->fChildren.end(), this);
	if (found != parent->fChildren.end())
		parent->fChildren.erase(found);
	fParent = nullptr;
	parent->NotifyChanged();
	return true;
}

int32
BView::CountChildren() const
{
	return static_cast<int32>(fChildren.size());
}

BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= CountChildren())
		return nullptr;
	return fChildren[index];
}

BView*
BView::Parent() const
{
	// The window's own top view is not shown to the application.
	if (fWindow != nullptr && fParent == WindowAccess::TopView(*fWindow))
		return nullptr;
	return fParent;
}

BWindow*
BView::Window() const
{
	return fWindow;
}

BView*
BView::FindView(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	if (Name() != nullptr && std::strcmp(Name(), name) == 0)
		return const_cast<BView*>(this);
	for (BView* child : fChildren) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

// The walk starts at the given view itself, so a view counts as its own ancestor. A null view
// gives false.
bool
BView::IsAncestorOf(const BView* view) const
{
	for (const BView* parent = view; parent != nullptr; parent = parent->fParent) {
		if (parent == this)
			return true;
	}
	return false;
}

BView*
BView::FindViewById(uint32 id)
{
	if (fId == id)
		return this;
	for (BView* child : fChildren) {
		if (BView* found = child->FindViewById(id))
			return found;
	}
	return nullptr;
}

// Goes from the parent down, and sets fWindow before the hook so that AttachedToWindow can already
// use the window. Unhandled messages climb from a view to its parent, and from the top view, which
// has no parent, to the window.
void
BView::AttachTree(BWindow* window)
{
	fWindow = window;
	window->AddHandler(this);
	SetNextHandler(fParent != nullptr ? static_cast<BHandler*>(fParent) : window);
	AttachedToWindow();
	for (BView* child : fChildren)
		child->AttachTree(window);
}

// Works from the leaves up, so a view's AllAttached runs after those of its descendants.
void
BView::CallAllAttached()
{
	for (BView* child : fChildren)
		child->CallAllAttached();
	AllAttached();
}

// DetachedFromWindow runs from the top down and AllDetached from the leaves up. fWindow is cleared
// last, so both hooks can still reach the window.
void
BView::DetachTree()
{
	BWindow* window = fWindow;
	if (window == nullptr)
		return;
	DetachedFromWindow();
	for (BView* child : fChildren)
		child->DetachTree();
	AllDetached();
	// Lets the window drop its focus and default button if they point to this view; without this
	// they would outlive it.
	WindowAccess::ViewDetached(*window, this);
	window->RemoveHandler(this);
	SetNextHandler(nullptr);
	fWindow = nullptr;
}

// #pragma mark - geometry

BRect
BView::Frame() const
{
	return fFrame;
}

BRect
BView::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void
BView::SetFrame(BRect frame)
{
	BRect old = fFrame;
	fFrame = frame;
	float dWidth = frame.Width() - old.Width();
	float dHeight = frame.Height() - old.Height();
	bool moved = frame.left != old.left || frame.top != old.top;
	bool resized = dWidth != 0 || dHeight != 0;
	// Only a new size makes the image stale; a move shows the same pixels elsewhere. Children's
	// frames are relative to this view, so a move leaves them alone too. They are laid out before
	// FrameResized is called, so the hook sees their new frames.
	if (resized) {
		fNeedsDraw = true;
		for (BView* child : fChildren)
			child->ParentResized(dWidth, dHeight);
	}
	if (moved && (fFlags & B_FRAME_EVENTS) != 0)
		FrameMoved(fFrame.LeftTop());
	if (resized && (fFlags & B_FRAME_EVENTS) != 0)
		FrameResized(fFrame.Width(), fFrame.Height());
	if (moved || resized)
		NotifyChanged();
}

// The mode holds one four-bit rule per edge: left in bits 12 to 15, then top, right, and bottom in
// bits 0 to 3. If the parent grows by 100, a view from 10 to 50 with a fixed left and a far right
// edge stretches to 10 to 150; with both edges on the centre rule it moves to 60 to 100.
void
BView::ParentResized(float dWidth, float dHeight)
{
	uint32 mode = fResizingMode;
	BRect frame(follow((mode >> 12) & 0xf, fFrame.left, dWidth),
		follow((mode >> 8) & 0xf, fFrame.top, dHeight),
		follow((mode >> 4) & 0xf, fFrame.right, dWidth),
		follow(mode & 0xf, fFrame.bottom, dHeight));
	SetFrame(frame);
}

void
BView::MoveTo(BPoint where)
{
	SetFrame(fFrame.OffsetToCopy(where.x, where.y));
}

void
BView::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

void
BView::ResizeTo(float width, float height)
{
	SetFrame(BRect(fFrame.left, fFrame.top, fFrame.left + width, fFrame.top + height));
}

void
BView::ResizeBy(float dWidth, float dHeight)
{
	ResizeTo(fFrame.Width() + dWidth, fFrame.Height() + dHeight);
}

uint32
BView::ResizingMode() const
{
	return fResizingMode;
}

void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}

uint32
BView::Flags() const
{
	return fFlags;
}

void
BView::SetFlags(uint32 flags)
{
	fFlags = flags;
	NotifyChanged();
}

// Adds up the left-top corners to the root of the tree: a view at (10, 5) in a parent at (20, 30)
// gives (30, 35). The window's top view starts at (0, 0) and so adds nothing.
BPoint
BView::OffsetInWindow() const
{
	BPoint offset;
	for (const BView* view = this; view != nullptr; view = view->fParent)
		offset += view->fFrame.LeftTop();
	return offset;
}

BPoint
BView::ScreenOrigin() const
{
	return fWindow != nullptr ? WindowAccess::ScreenOriginOf(*fWindow, *this) : OffsetInWindow();
}

void
BView::ConvertToScreen(BPoint* point) const
{
	*point = ConvertToScreen(*point);
}

BPoint
BView::ConvertToScreen(BPoint point) const
{
	return point + ScreenOrigin();
}

// #pragma mark - focus and mouse

void
BView::MakeFocus(bool focus)
{
	if (fWindow == nullptr)
		return;
	// Giving up the focus works only for the view that has it, so MakeFocus(false) cannot take it
	// from another view.
	if (focus)
		WindowAccess::SetFocusView(*fWindow, this);
	else if (fWindow->CurrentFocus() == this)
		WindowAccess::SetFocusView(*fWindow, nullptr);
}

bool
BView::IsFocus() const
{
	return fWindow != nullptr && fWindow->CurrentFocus() == this;
}

void
BView::GetMouse(BPoint* location, uint32* buttons, bool)
{
	BPoint where;
	uint32 down = 0;
	if (fWindow != nullptr) {
		where = WindowAccess::MouseWhere(*fWindow) - OffsetInWindow();
		down = WindowAccess::MouseButtons(*fWindow);
	}
	if (location != nullptr)
		*location = where;
	if (buttons != nullptr)
		*buttons = down;
}

// #pragma mark - drawing

void
BView::SetViewColor(rgb_color color)
{
	fViewColor = color;
	Invalidate();
}

rgb_color
BView::ViewColor() const
{
	return fViewColor;
}

// Affects later drawing only; pixels already in the image keep their colour, so nothing is
// invalidated. The low colour and the drawing mode work the same way.
void
BView::SetHighColor(rgb_color color)
{
	fHighColor = color;
}

void
BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
}

void
BView::SetDrawingMode(drawing_mode mode)
{
	fDrawingMode = mode;
}

drawing_mode
BView::DrawingMode() const
{
	return fDrawingMode;
}

void
BView::MovePenTo(float x, float y)
{
	fPenLocation.Set(x, y);
}

// Makes the buffer on first use and replaces its pixels, cleared to zero, when the frame's size in
// pixels changes. A frame 99 wide and 49 high needs 100 * 50 * 4 = 20000 bytes; the side limit
// caps it at 67108864.
BPrivate::ViewImage*
BView::Canvas()
{
	int32 width = image_side(fFrame.Width());
	int32 height = image_side(fFrame.Height());
	if (!fCanvas)
		fCanvas = std::make_unique<BPrivate::ViewImage>();
	if (fCanvas->width != width || fCanvas->height != height) {
		fCanvas->width = width;
		fCanvas->height = height;
		fCanvas->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
	}
	return fCanvas.get();
}

void
BView::FillRect(BRect rect, pattern fill)
{
	BPrivate::ViewImage* canvas = Canvas();
	if (!rect.IsValid() || !std::isfinite(rect.left) || !std::isfinite(rect.right)
		|| !std::isfinite(rect.top) || !std::isfinite(rect.bottom))
		return;
	// Only B_SOLID_LOW picks the low colour; any other pattern fills solidly with the high colour.
	// The drawing mode plays no part, as pixels are overwritten, alpha included.
	rgb_color color = std::memcmp(&fill, &B_SOLID_LOW, sizeof(pattern)) == 0 ? fLowColor
																			 : fHighColor;
	int32 left = static_cast<int32>(std::max<float>(std::floor(rect.left), 0));
	int32 top = static_cast<int32>(std::max<float>(std::floor(rect.top), 0));
	// Both edges are inclusive and clipped to the canvas: on one 100 pixels wide, a rect from 95.5
	// to 120 fills columns 95 to 99. An empty canvas gives a right edge of -1, so the loops do not
	// run.
	int32 right = static_cast<int32>(
		std::min<float>(std::floor(rect.right), static_cast<float>(canvas->width - 1)));
	int32 bottom = static_cast<int32>(
		std::min<float>(std::floor(rect.bottom), static_cast<float>(canvas->height - 1)));
	for (int32 y = top; y <= bottom; y++) {
		for (int32 x = left; x <= right; x++) {
			uint8* pixel = &canvas->rgba[(static_cast<size_t>(y) * canvas->width + x) * 4];
			// The bytes are ordered blue, green, red, alpha; RenderedImage fills the background in
			// the same order.
			pixel[0] = color.blue;
			pixel[1] = color.green;
			pixel[2] = color.red;
			pixel[3] = color.alpha;
		}
	}
	if (!fRendering)
		NotifyChanged();
}

void
BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, fPenLocation);
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr)
		return;
	BPrivate::ViewImage* canvas = Canvas();
	if (canvas->width == 0 || canvas->height == 0)
		return;
	BPrivate::BitmapPainter::Target target = {canvas->rgba.data(), canvas->width, canvas->height,
		canvas->width * 4};
	BPrivate::BitmapPainter::Draw(*bitmap, target, where, fDrawingMode);
	if (!fRendering)
		NotifyChanged();
}

// Takes over the size alone; the rest of the font stays as it was.
void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font != nullptr && (mask & B_FONT_SIZE) != 0)
		fFont.SetSize(font->Size());
}

void
BView::GetFont(BFont* font) const
{
	if (font != nullptr)
		*font = fFont;
}

float
BView::StringWidth(const char* string) const
{
	return fFont.StringWidth(string);
}

// Only marks the view. Draw waits until RenderedImage is next called, so many calls before one
// snapshot cost one drawing.
void
BView::Invalidate()
{
	if (fRendering)
		return;
	fNeedsDraw = true;
	NotifyChanged();
}

std::shared_ptr<const BPrivate::ViewImage>
BView::RenderedImage()
{
	if (fNeedsDraw || !fImage) {
		BPrivate::ViewImage* canvas = Canvas();
		bool transparent = fViewColor == B_TRANSPARENT_COLOR;
		for (size_t i = 0; i + 3 < canvas->rgba.size(); i += 4) {
			canvas->rgba[i] = fViewColor.blue;
			canvas->rgba[i + 1] = fViewColor.green;
			canvas->rgba[i + 2] = fViewColor.red;
			canvas->rgba[i + 3] = transparent ? 0 : fViewColor.alpha;
		}
		// Drawing during Draw goes into the image being made; it must not
		// ask for yet another drawing.
		fRendering = true;
		Draw(Bounds());
		fRendering = false;
		// The finished canvas is copied into an image that no longer changes, so whoever still
		// holds an earlier one can go on reading it while the canvas is repainted. An unchanged
		// view hands out the same image again.
		fImage = std::make_shared<const BPrivate::ViewImage>(*canvas);
		fNeedsDraw = false;
	}
	return fImage;
}

// #pragma mark - platform-internal

void
BView::NotifyChanged()
{
	// A view without a window has nobody to tell; AddChild sends a notice when it joins one.
	if (fWindow != nullptr)
		WindowAccess::ViewChanged(*fWindow);
}

void
BView::SetToolTip(const char* text)
{
	std::string toolTip = text != nullptr ? text : "";
	if (toolTip == fToolTip)
		return;
	fToolTip = std::move(toolTip);
	NotifyChanged();
}

const char*
BView::ToolTip() const
{
	return fToolTip.c_str();
}

// #pragma mark - ViewAccess

namespace BPrivate {

const ViewHooks ViewAccess::kView = {&ViewAccess::FillViewSnapshot, &ViewAccess::IgnoreInput};

void
ViewAccess::FillSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	view.fHooks->fillSnapshot(view, snapshot);
}

void
ViewAccess::HandleUserInput(BView& view, const InputEvent& input)
{
	view.fHooks->handleUserInput(view, input);
}

// Keeps the table's address, not a copy, so the table must outlive the view.
void
ViewAccess::SetHooks(BView& view, const ViewHooks& hooks)
{
	view.fHooks = &hooks;
}

void
ViewAccess::NotifyChanged(BView& view)
{
	view.NotifyChanged();
}

uint32
ViewAccess::Id(const BView& view)
{
	return view.fId;
}

const std::vector<BView*>&
ViewAccess::Children(const BView& view)
{
	return view.fChildren;
}

// Serves the window's top view, which has no parent and so cannot be attached by AddChild. It does
// not call AllAttached.
void
ViewAccess::AttachTree(BView& view, BWindow* window)
{
	view.AttachTree(window);
}

void
ViewAccess::DetachTree(BView& view)
{
	view.DetachTree();
}

BView*
ViewAccess::FindViewById(BView& view, uint32 id)
{
	return view.FindViewById(id);
}

bool
ViewAccess::IsAncestorOf(const BView& view, const BView* other)
{
	return view.IsAncestorOf(other);
}

BPoint
ViewAccess::OffsetInWindow(const BView& view)
{
	return view.OffsetInWindow();
}

std::shared_ptr<const ViewImage>
ViewAccess::RenderedImage(BView& view)
{
	return view.RenderedImage();
}

// Leaves the parent index and the image to the window, which knows the view's place in the list
// and whether it needs drawing.
void
ViewAccess::FillViewSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	snapshot->id = view.fId;
	snapshot->name = view.Name() != nullptr ? view.Name() : "";
	snapshot->kind = ViewKind::kView;
	snapshot->frame = view.fFrame;
	BPoint offset = view.OffsetInWindow();
	snapshot->frameInWindow = view.fFrame.OffsetToCopy(offset.x, offset.y);
	snapshot->resizingMode = view.fResizingMode;
	snapshot->flags = view.fFlags;
	snapshot->viewColor = view.fViewColor;
	snapshot->fontSize = view.fFont.Size();
	snapshot->focus = view.IsFocus();
	snapshot->toolTip = view.fToolTip;
}

// Mouse clicks and keys do not come this way: the window calls MouseDown and KeyDown directly.
void
ViewAccess::IgnoreInput(BView&, const InputEvent&)
{
}

}  // namespace BPrivate
