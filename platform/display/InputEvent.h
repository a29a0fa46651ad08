// Platform-internal: one piece of user input, as a display reports it. The
// platform turns it into a message posted to the window's queue; the window
// applies it to its model under its own lock.
#ifndef INPUT_EVENT_H
#define INPUT_EVENT_H

#include <string>

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

namespace BPrivate {

struct InputEvent {
	enum Kind : uint8 {
		kMouseDown,		// a click on view (a button, a check box, a plain view)
		kTextEdited,	// the user's text replaces the field's text
		kValueChanged,	// a slider moved to value
		kRowSelected,	// list row value selected
		kRowInvoked,	// list row value double-clicked
		kKeyDown,		// text holds the key's bytes (B_ENTER for Enter)
		kCloseBox,		// the window's close box
		kMoved,			// the window's frame now starts at where (screen)
		kResized,		// the window's content is now width x height
		kSync,			// a barrier: the next snapshot carries marker
		kTrayMouseDown,	// tray item `view` clicked at screen point where with buttons;
						// area is the item's screen rectangle when known, else invalid
		kMenuChosen,	// menu `view`: item value chosen; the menu has closed
		kMenuClosed,	// menu `view` closed without a choice
		kAlertButton,	// alert `window`: button value pressed; the alert has closed
	};

	Kind kind = kSync;
	uint32 window = 0;
	uint32 view = 0;
	BPoint where;				// kMouseDown: in the view's coordinates
	uint32 buttons = 0;
	int32 clicks = 1;
	std::string text;
	int32 value = 0;
	float width = 0;
	float height = 0;
	uint64 marker = 0;
	BRect area;					// kTrayMouseDown: see above
};

}	// namespace BPrivate

#endif
