// Platform-internal: what a display shows of one window, as a plain value.
// A window posts a fresh one to the display after each change of its model.
#ifndef WINDOW_SNAPSHOT_H
#define WINDOW_SNAPSHOT_H

#include <string>
#include <vector>

#include <Rect.h>
#include <SupportDefs.h>
#include <ViewSnapshot.h>

namespace BPrivate {

struct WindowSnapshot {
	uint32 id = 0;  // unique in the process for the life of the window
	std::string title;
	BRect frame;  // the content area, in screen coordinates
	bool shown = false;
	int32 look = 0;  // window_look
	int32 feel = 0;  // window_feel
	uint32 flags = 0;
	uint32 workspaces = 0;
	float minWidth = 0;
	float maxWidth = 0;
	float minHeight = 0;
	float maxHeight = 0;
	bool modal = false;    // blocks input to the application's other windows while shown
	uint64 showOrder = 0;  // larger for a window shown later
	// Grows with each Show of a window already shown: the display brings
	// the window back (restored if minimised) and to the front.
	uint64 activation = 0;
	uint32 defaultButton = 0;  // view id, 0 for none
	uint32 focus = 0;          // view id, 0 for none
	// The last sync marker the window had handled when it made this
	// snapshot; a driver waits for it to know the display has caught up.
	uint64 marker = 0;
	// Every view of the window, a parent before its children.
	std::vector<ViewSnapshot> views;

	const ViewSnapshot* FindView(const std::string& name) const
	{
		for (const ViewSnapshot& view : views) {
			if (view.name == name)
				return &view;
		}
		return nullptr;
	}
};

}  // namespace BPrivate

#endif
