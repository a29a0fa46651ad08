// Platform-internal: what a display shows of one tray item, as a plain value.
// The tray host sends a fresh one whenever the item's drawing changes.
#ifndef TRAY_ITEM_SNAPSHOT_H
#define TRAY_ITEM_SNAPSHOT_H

#include <memory>
#include <string>

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <ViewSnapshot.h>

namespace BPrivate {

struct TrayItemSnapshot {
	uint32 id = 0;     // the item's id, unique in the process
	std::string name;  // the tray view's name
	float width = 0;   // the view's size: frame width and height
	float height = 0;
	// The view's drawing; never null once the item is shown.
	std::shared_ptr<const ViewImage> image;
	// The application's 32 x 32 icon from its resources, for a tray that
	// shows the item larger than the view's drawing (a display picks by the
	// slot's device pixels). Null unless the drawing is exactly the
	// application's mini icon: anything else a view draws (a mark, a state)
	// exists only at the view's size, and is scaled as it is.
	std::shared_ptr<const ViewImage> largeImage;
	std::string toolTip;  // the view's tool tip; "" for none

	// Where in the view a click at screenPoint falls, the item shown at
	// place; the view's centre when the display does not know the place
	// (an invalid rectangle).
	BPoint PointInView(BPoint screenPoint, BRect place) const
	{
		if (!place.IsValid())
			return BPoint(width / 2, height / 2);
		return screenPoint - place.LeftTop();
	}
};

}  // namespace BPrivate

#endif
