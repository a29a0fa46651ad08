// Constants shared by views, windows and controls: resizing modes, view
// flags, mouse buttons, keys, borders, orientations and the user-interface
// colours.
#ifndef INTERFACE_DEFS_H
#define INTERFACE_DEFS_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

// Resizing modes. Each of a view's four edges follows one side of its
// parent: the near side (left or top: the edge keeps its place), the far side
// (right or bottom: the edge moves by the parent's growth) or the centre (the
// edge moves by half of it). The left edge's rule sits in bits 12-15, the
// top's in 8-11, the right's in 4-7 and the bottom's in 0-3, so a horizontal
// and a vertical mode combine with '|'.
enum {
	B_FOLLOW_EDGE_NONE = 0,
	B_FOLLOW_EDGE_NEAR = 1,
	B_FOLLOW_EDGE_FAR = 2,
	B_FOLLOW_EDGE_CENTER = 3,
};

namespace BPrivate {

constexpr uint32
follow_rule(uint32 left, uint32 top, uint32 right, uint32 bottom)
{
	return (left << 12) | (top << 8) | (right << 4) | bottom;
}

}  // namespace BPrivate

enum : uint32 {
	B_FOLLOW_NONE = 0,
	B_FOLLOW_LEFT = BPrivate::follow_rule(B_FOLLOW_EDGE_NEAR, 0, B_FOLLOW_EDGE_NEAR, 0),
	B_FOLLOW_RIGHT = BPrivate::follow_rule(B_FOLLOW_EDGE_FAR, 0, B_FOLLOW_EDGE_FAR, 0),
	B_FOLLOW_LEFT_RIGHT = BPrivate::follow_rule(B_FOLLOW_EDGE_NEAR, 0, B_FOLLOW_EDGE_FAR, 0),
	B_FOLLOW_H_CENTER = BPrivate::follow_rule(B_FOLLOW_EDGE_CENTER, 0, B_FOLLOW_EDGE_CENTER, 0),
	B_FOLLOW_TOP = BPrivate::follow_rule(0, B_FOLLOW_EDGE_NEAR, 0, B_FOLLOW_EDGE_NEAR),
	B_FOLLOW_BOTTOM = BPrivate::follow_rule(0, B_FOLLOW_EDGE_FAR, 0, B_FOLLOW_EDGE_FAR),
	B_FOLLOW_TOP_BOTTOM = BPrivate::follow_rule(0, B_FOLLOW_EDGE_NEAR, 0, B_FOLLOW_EDGE_FAR),
	B_FOLLOW_V_CENTER = BPrivate::follow_rule(0, B_FOLLOW_EDGE_CENTER, 0, B_FOLLOW_EDGE_CENTER),
	B_FOLLOW_ALL_SIDES = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM,
	B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES,
};

// View flags.
enum : uint32 {
	B_WILL_DRAW = 0x20000000,
	B_PULSE_NEEDED = 0x10000000,
	B_NAVIGABLE_JUMP = 0x08000000,
	B_FRAME_EVENTS = 0x04000000,
	B_NAVIGABLE = 0x02000000,
	B_SUBPIXEL_PRECISE = 0x01000000,
	B_DRAW_ON_CHILDREN = 0x00800000,
	B_INPUT_METHOD_AWARE = 0x00400000,
	B_FULL_UPDATE_ON_RESIZE = 0x80000000,
};

// Mouse buttons, as a bit set.
enum : uint32 {
	B_PRIMARY_MOUSE_BUTTON = 0x01,
	B_SECONDARY_MOUSE_BUTTON = 0x02,
	B_TERTIARY_MOUSE_BUTTON = 0x04,
};

// Key bytes of the B_KEY_DOWN message's "byte" field.
enum {
	B_HOME = 0x01,
	B_END = 0x04,
	B_BACKSPACE = 0x08,
	B_TAB = 0x09,
	B_ENTER = 0x0a,
	B_RETURN = 0x0a,
	B_PAGE_UP = 0x0b,
	B_PAGE_DOWN = 0x0c,
	B_ESCAPE = 0x1b,
	B_LEFT_ARROW = 0x1c,
	B_RIGHT_ARROW = 0x1d,
	B_UP_ARROW = 0x1e,
	B_DOWN_ARROW = 0x1f,
	B_SPACE = 0x20,
};

enum border_style {
	B_PLAIN_BORDER,
	B_FANCY_BORDER,
	B_NO_BORDER,
};

enum orientation {
	B_HORIZONTAL,
	B_VERTICAL,
};

enum : uint32 {
	B_CURRENT_WORKSPACE = 0,
	B_ALL_WORKSPACES = 0xffffffff,
};

enum color_which {
	B_PANEL_BACKGROUND_COLOR = 1,
	B_PANEL_TEXT_COLOR = 10,
	B_DOCUMENT_BACKGROUND_COLOR = 11,
	B_DOCUMENT_TEXT_COLOR = 12,
	B_CONTROL_BACKGROUND_COLOR = 13,
	B_CONTROL_TEXT_COLOR = 14,
	B_CONTROL_BORDER_COLOR = 15,
	B_CONTROL_HIGHLIGHT_COLOR = 16,
	B_NAVIGATION_BASE_COLOR = 4,
	B_WINDOW_TAB_COLOR = 3,
	B_MENU_BACKGROUND_COLOR = 2,
	B_MENU_SELECTION_BACKGROUND_COLOR = 6,
	B_MENU_ITEM_TEXT_COLOR = 7,
	B_SHINE_COLOR = 100,
	B_SHADOW_COLOR = 101,
};

// The colour the platform uses for that part of the user interface; an
// unknown part gives the panel background.
rgb_color ui_color(color_which which);

// A view colour that lets what lies under the view show through.
extern const rgb_color B_TRANSPARENT_COLOR;

// Fill patterns of the drawing calls: the view's high colour or its low colour.
struct pattern {
	uint8 data[8];
};
extern const pattern B_SOLID_HIGH;
extern const pattern B_SOLID_LOW;

// Whether windows reach a user's screen: false where the program runs
// headless (no desktop reachable, ZEPHLY_DISPLAY=headless, or no desktop
// display installed). Asked before the application runs, it foresees the
// choice without loading a display, which may then still fail to start.
bool display_shows_windows();

#endif
