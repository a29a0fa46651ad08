// A message for the desktop's notification area: a title and a short
// content under the application's name, with an icon beside them. Send hands it to the display and
// returns at once; where the desktop has no notification service, nothing is
// shown and Send still succeeds.
#ifndef NOTIFICATION_H
#define NOTIFICATION_H

#include <memory>
#include <string>

#include <SupportDefs.h>

class BBitmap;

namespace BPrivate {
struct ViewImage;
}

enum notification_type {
	B_INFORMATION_NOTIFICATION = 0,
	B_IMPORTANT_NOTIFICATION,
	B_ERROR_NOTIFICATION,
};

class BNotification {
public:
	explicit BNotification(notification_type type);
	~BNotification();

	notification_type Type() const;
	const char* Group() const;
	const char* Title() const;
	const char* Content() const;
	// A null text is empty.
	void SetGroup(const char* group);
	void SetTitle(const char* title);
	void SetContent(const char* content);
	// A copy of the icon goes with the notification; null takes it off.
	// B_BAD_VALUE, and the icon before kept, for a bitmap that cannot be
	// shown.
	status_t SetIcon(const BBitmap* icon);

	// B_BAD_VALUE without a title; B_OK once handed to the display.
	status_t Send();

private:
	notification_type fType;
	std::string fGroup;
	std::string fTitle;
	std::string fContent;
	// Shared with the notifications sent: they are not changed after.
	std::shared_ptr<const BPrivate::ViewImage> fIcon;
};

#endif
