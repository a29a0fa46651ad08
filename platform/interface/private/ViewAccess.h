// Platform-internal: the way into the view classes for the window, the tray
// host and the classes themselves. What the display needs of a view (its
// snapshot) and what it hands back (typed text, a slider value, a list row)
// pass through here, so that the public headers carry no hook an
// application could call or override. ViewAccess is the one friend of each
// view class; like every call on an attached view, each of its calls needs
// the view's window locked.
//
// Each class that adds to its base's snapshot or input has a table of hooks
// below: a constant for the whole run, installed by its constructor, so that
// a view is shown as the class it is. ~BView puts the plain view's table back
// first, since by then the subclasses' members are gone, as a virtual call
// would then reach BView's own.
#ifndef VIEW_ACCESS_H
#define VIEW_ACCESS_H

#include <memory>
#include <vector>

#include <Point.h>

class BButton;
class BTextControl;
class BView;
class BWindow;

namespace BPrivate {

struct InputEvent;
struct ViewImage;
struct ViewSnapshot;

struct ViewHooks {
	// Fills what a display shows of the view; each class calls its base's
	// part first.
	void (*fillSnapshot)(const BView& view, ViewSnapshot* snapshot);
	// The display's input for the view other than clicks and keys, already
	// checked against modality. Each class takes the kinds it knows.
	void (*handleUserInput)(BView& view, const InputEvent& input);
};

class ViewAccess {
public:
	static void FillSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void HandleUserInput(BView& view, const InputEvent& input);
	static void SetHooks(BView& view, const ViewHooks& hooks);
	// Tells the window that what its display shows of the view changed.
	static void NotifyChanged(BView& view);

	// The tree, for the window and the tray host.
	static uint32 Id(const BView& view);
	static const std::vector<BView*>& Children(const BView& view);
	static void AttachTree(BView& view, BWindow* window);
	static void DetachTree(BView& view);
	static BView* FindViewById(BView& view, uint32 id);
	static bool IsAncestorOf(const BView& view, const BView* other);
	static BPoint OffsetInWindow(const BView& view);
	// Draws the view into its image when it changed; the image to show.
	static std::shared_ptr<const ViewImage> RenderedImage(BView& view);

	// The window marks its default button.
	static void SetDefault(BButton& button, bool isDefault);
	// A text control's field tells its control of the user's edit.
	static void TextEditedByUser(BTextControl& control);

	// Each class's tables and parts of them (defined beside the class).
	static const ViewHooks kView;
	static const ViewHooks kControl;
	static const ViewHooks kButton;
	static const ViewHooks kCheckBox;
	static const ViewHooks kBox;
	static const ViewHooks kScrollBar;
	static const ViewHooks kScrollView;
	static const ViewHooks kListView;
	static const ViewHooks kSlider;
	static const ViewHooks kTextControl;
	static const ViewHooks kTextView;

	static void FillViewSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillControlSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillButtonSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillCheckBoxSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillBoxSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillScrollBarSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillScrollViewSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillListViewSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillSliderSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillTextControlSnapshot(const BView& view, ViewSnapshot* snapshot);
	static void FillTextViewSnapshot(const BView& view, ViewSnapshot* snapshot);

	static void IgnoreInput(BView& view, const InputEvent& input);
	static void ListViewInput(BView& view, const InputEvent& input);
	static void SliderInput(BView& view, const InputEvent& input);
	static void TextControlInput(BView& view, const InputEvent& input);
	static void TextViewInput(BView& view, const InputEvent& input);
};

}  // namespace BPrivate

#endif
