// Platform-internal: one desktop notification, as a plain value. A display
// hands it to the desktop's notification service, or drops it where there is
// none; nothing comes back.
#ifndef NOTIFICATION_SNAPSHOT_H
#define NOTIFICATION_SNAPSHOT_H

#include <string>

#include <SupportDefs.h>
#include <ViewSnapshot.h>

namespace BPrivate {

struct NotificationSnapshot {
	int32 type = 0;     // notification_type
	std::string group;  // the application's name, as the service shows it
	std::string title;
	std::string content;
	// Shown beside the text; no pixels for none (the service then shows
	// the application's icon by its name, if it has one).
	ViewImage icon;
};

}  // namespace BPrivate

#endif
