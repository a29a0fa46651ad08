// Platform-internal: what a display shows of one view, as a plain value. A
// window sends these inside its WindowSnapshot; a display keeps them and never
// reaches back into the view.
#ifndef VIEW_SNAPSHOT_H
#define VIEW_SNAPSHOT_H

#include <memory>
#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

namespace BPrivate {

// The pixels a plain view drew: width x height, 4 bytes per pixel in the
// memory order of B_RGBA32 (blue, green, red, alpha), rows top to bottom,
// width * 4 bytes a row. Never changed once sent.
struct ViewImage {
	int32 width = 0;
	int32 height = 0;
	std::vector<uint8> rgba;
};

// The kind of view a snapshot shows; a display picks its widget by it.
enum class ViewKind : uint8 {
	kView,     // a plain view, or a view class of the application's own
	kControl,  // a control of none of the kinds below
	kBox,
	kButton,
	kCheckBox,
	kListView,
	kScrollBar,
	kScrollView,
	kSlider,
	kTextControl,
	kTextView,
};

struct ViewSnapshot {
	uint32 id = 0;      // unique in the process for the life of the view
	int32 parent = -1;  // index of the parent in WindowSnapshot::views; -1 at the root
	std::string name;
	ViewKind kind = ViewKind::kView;
	BRect frame;          // in the parent's coordinates
	BRect frameInWindow;  // in the window's coordinates
	uint32 resizingMode = 0;
	uint32 flags = 0;
	rgb_color viewColor = {0, 0, 0, 0};
	float fontSize = 12;  // the view's BFont size; the display draws its text at it

	bool enabled = true;
	bool focus = false;
	bool isDefault = false;  // the window's default button
	std::string label;
	std::string toolTip;  // "" for none
	// The text as a screen shows it: a field with hidden typing holds one
	// bullet per character, never the text itself.
	std::string text;
	bool typingHidden = false;
	// The display's edit (TextEdited::revision) the text came from; 0 when
	// the model set the text itself. With hidden typing this is how a
	// display tells its own echo from a new text of the same length.
	uint64 textRevision = 0;
	float divider = 0;  // text controls: x of the border between label and field
	int32 value = 0;
	int32 borderStyle = 0;  // border_style of boxes and scroll views
	int32 orientation = 0;  // scroll bars

	// List views: each row's text and the selected row (-1 for none).
	std::vector<std::string> items;
	int32 selection = -1;

	// Sliders.
	int32 minValue = 0;
	int32 maxValue = 0;
	std::string minLabel;
	std::string maxLabel;
	int32 hashMarks = 0;
	int32 hashMarkCount = 0;
	// What an arrow key and what Page Up or Page Down move the value by.
	int32 keyIncrement = 0;
	int32 pageIncrement = 0;
	int32 thumbStyle = 0;
	// The slider's value in words, as the slider tells it (empty: none).
	std::string valueText;

	// Plain views that draw themselves: their last drawing; null otherwise.
	std::shared_ptr<const ViewImage> image;
};

}  // namespace BPrivate

#endif
