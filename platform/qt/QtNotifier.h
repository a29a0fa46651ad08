// Platform-internal, Qt display module: hands notifications to the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
#ifndef QT_NOTIFIER_H
#define QT_NOTIFIER_H

#include <NotificationSnapshot.h>

namespace BPrivate {

class QtNotifier {
public:
	// Qt thread only. Asks the service whether it reads a body as markup,
	// then sends the notification (the body escaped for such a service),
	// waiting for neither answer, so a missing or slow service never holds
	// up the display; without a session bus nothing is sent. False when
	// nothing could be sent.
	static bool Send(const NotificationSnapshot& notification);
	// The urgency hint (0 low, 1 normal, 2 critical) for a notification_type.
	static unsigned char UrgencyOf(int32 type);
};

}  // namespace BPrivate

#endif
