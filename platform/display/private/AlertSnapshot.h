// Platform-internal: an open alert, as a plain value. The display shows its
// text and buttons and reports the pressed button (AlertButtonPressed with
// the button's index); it closes the alert itself when it reports.
#ifndef ALERT_SNAPSHOT_H
#define ALERT_SNAPSHOT_H

#include <string>
#include <vector>

#include <Rect.h>
#include <SupportDefs.h>

namespace BPrivate {

struct AlertSnapshot {
	uint32 id = 0;  // unique in the process
	std::string title;
	std::string text;
	std::vector<std::string> buttons;  // left to right; index 0 first
	int32 type = 0;                    // alert_type
	int32 buttonWidth = 0;             // button_width
	// Where the alert opens, in screen coordinates: centred on the screen.
	// A display that sizes the alert to its own text keeps the centre.
	BRect frame;
};

}  // namespace BPrivate

#endif
