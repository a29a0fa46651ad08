/*
 * Defines shared colour and pattern constants and answers colour lookups from a fixed table, so
 * the same part gets the same colour on each call. The question whether windows are shown is
 * passed on to the display connection.
 */
#include <InterfaceDefs.h>

#include <DisplayConnection.h>

const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};
const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

rgb_color
ui_color(color_which which)
{
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
			return make_color(216, 216, 216);
		case B_PANEL_TEXT_COLOR:
		case B_DOCUMENT_TEXT_COLOR:
		case B_CONTROL_TEXT_COLOR:
		case B_MENU_ITEM_TEXT_COLOR:
			return make_color(0, 0, 0);
		case B_DOCUMENT_BACKGROUND_COLOR:
		case B_CONTROL_BACKGROUND_COLOR:
		case B_SHINE_COLOR:
			return make_color(255, 255, 255);
		case B_CONTROL_BORDER_COLOR:
		case B_SHADOW_COLOR:
			return make_color(96, 96, 96);
		case B_CONTROL_HIGHLIGHT_COLOR:
		case B_NAVIGATION_BASE_COLOR:
		case B_MENU_SELECTION_BACKGROUND_COLOR:
			return make_color(0, 0, 229);
		case B_WINDOW_TAB_COLOR:
			return make_color(255, 203, 0);
		case B_MENU_BACKGROUND_COLOR:
			return make_color(219, 219, 219);
	}
	// Reached only by a value outside the enumerators, such as a cast integer.
	return make_color(216, 216, 216);
}

bool
display_shows_windows()
{
	// The qualifier matters: without it the function would call itself.
	return BPrivate::display_shows_windows();
}
