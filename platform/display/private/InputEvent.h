// Platform-internal: one piece of user input, as a display reports it: one
// small value for each kind of input, none sharing a field with another. The
// platform hands the value unchanged to the party it is for (a window, the
// tray host, a menu, an alert), which applies it on its own thread.
#ifndef INPUT_EVENT_H
#define INPUT_EVENT_H

#include <string>
#include <variant>

#include <Point.h>
#include <SupportDefs.h>

namespace BPrivate {

// Every member has an initializer, so that a value names only the fields it
// sets: ViewMouseDown{.window = 1, .view = 2, .buttons = B_PRIMARY_MOUSE_BUTTON}.

// Input for a window: `window` is its id, `view` the id of one of its views.

// A click on a view (a button, a check box, a plain view).
struct ViewMouseDown {
	uint32 window = 0;
	uint32 view = 0;
	BPoint where{};  // in the view's coordinates
	uint32 buttons = 0;
	int32 clicks = 1;
};

// The user's text replaces the field's text. The display numbers its edits
// (never 0, never twice); the field's snapshot names the edit its text came
// from (ViewSnapshot::textRevision), so a display knows its own echoes.
struct TextEdited {
	uint32 window = 0;
	uint32 view = 0;
	std::string text{};
	uint64 revision = 0;
};

// A slider settled at value: the user let go of it, or its keys have been
// still for a moment.
struct ValueChanged {
	uint32 window = 0;
	uint32 view = 0;
	int32 value = 0;
};

// A slider the user is still moving is at value; a ValueChanged follows
// once the user is done.
struct ValueTracked {
	uint32 window = 0;
	uint32 view = 0;
	int32 value = 0;
};

// A list row selected.
struct RowSelected {
	uint32 window = 0;
	uint32 view = 0;
	int32 row = -1;
};

// A list row double-clicked.
struct RowInvoked {
	uint32 window = 0;
	uint32 view = 0;
	int32 row = -1;
};

// A key pressed in the window: its bytes (B_ENTER for Enter, B_ESCAPE for
// Escape), and the view whose widget has the display's keyboard focus (0
// for none). Not `view`: the key is the window's to route.
struct KeyPressed {
	uint32 window = 0;
	std::string bytes{};
	uint32 focus = 0;
};

// The window's close box.
struct CloseBoxClicked {
	uint32 window = 0;
};

// The user moved the window: its content now starts at where (screen).
struct WindowMoved {
	uint32 window = 0;
	BPoint where{};
};

// The user resized the window: its content is now width x height.
struct WindowResized {
	uint32 window = 0;
	float width = 0;
	float height = 0;
};

// A barrier: once the window has nothing else queued, its next snapshot
// carries marker. rounds counts how often the window has put the barrier
// back behind its other messages; a display sends 0.
struct SyncBarrier {
	uint32 window = 0;
	uint64 marker = 0;
	int32 rounds = 0;
};

// A click on tray item `item`: where, in the tray view's coordinates, the
// display places the click (the view's centre when it does not know where
// the item is), and the click's screen point, where a menu opens.
struct TrayMouseDown {
	uint32 item = 0;
	BPoint where{};
	BPoint screenWhere{};
	uint32 buttons = 0;
	int32 clicks = 1;
};

// The desktop's tray came (available) or went. A display reports each
// change once; tray items it already holds show again when a tray comes.
struct TrayAvailabilityChanged {
	bool available = false;
};

// The item at index chosen from an open menu; the menu has closed.
struct MenuItemChosen {
	uint32 menu = 0;
	int32 index = -1;
};

// An open menu closed without a choice.
struct MenuClosed {
	uint32 menu = 0;
};

// The button at index pressed in an open alert; the alert has closed.
struct AlertButtonPressed {
	uint32 alert = 0;
	int32 index = -1;
};

using InputKinds = std::variant<ViewMouseDown, TextEdited, ValueChanged, ValueTracked, RowSelected,
	RowInvoked, KeyPressed, CloseBoxClicked, WindowMoved, WindowResized, SyncBarrier, TrayMouseDown,
	TrayAvailabilityChanged, MenuItemChosen, MenuClosed, AlertButtonPressed>;

// A struct rather than an alias of the variant, so that headers can declare
// it without including this one.
struct InputEvent : InputKinds {
	using InputKinds::InputKinds;
};

// The window the event is for; 0 for tray, menu and alert input.
inline uint32
input_window(const InputEvent& event)
{
	return std::visit(
		[](const auto& input) -> uint32 {
			if constexpr (requires { input.window; })
				return input.window;
			else
				return 0;
		},
		static_cast<const InputKinds&>(event));
}

// The view the event is for; 0 for input that names no view.
inline uint32
input_view(const InputEvent& event)
{
	return std::visit(
		[](const auto& input) -> uint32 {
			if constexpr (requires { input.view; })
				return input.view;
			else
				return 0;
		},
		static_cast<const InputKinds&>(event));
}

}  // namespace BPrivate

#endif
