/*
 * Collects the texts and icon of a notification and, on Send, copies them into a snapshot that is
 * handed to the display. The object keeps its state afterwards, so it can be changed and sent
 * again without touching the earlier snapshot's texts.
 */
#include <Notification.h>

#include <utility>

#include <DisplayConnection.h>
#include <NotificationSnapshot.h>
#include <PrivateBitmapImage.h>

namespace {

std::string
TextOrEmpty(const char* text)
{
	// A std::string must not be built from a null pointer, so null becomes empty text here for all
	// three setters.
	return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

BNotification::BNotification(notification_type type) : fType(type)
{
}

BNotification::~BNotification() = default;

notification_type
BNotification::Type() const
{
	return fType;
}

const char*
BNotification::Group() const
{
	return fGroup.c_str();
}

const char*
BNotification::Title() const
{
	return fTitle.c_str();
}

const char*
BNotification::Content() const
{
	return fContent.c_str();
}

void
BNotification::SetGroup(const char* group)
{
	fGroup = TextOrEmpty(group);
}

void
BNotification::SetTitle(const char* title)
{
	fTitle = TextOrEmpty(title);
}

void
BNotification::SetContent(const char* content)
{
	fContent = TextOrEmpty(content);
}

status_t
BNotification::SetIcon(const BBitmap* icon)
{
	if (icon == nullptr) {
		fIcon.reset();
		return B_OK;
	}
	// The bitmap is converted into a new image, and fIcon is replaced only once that succeeds; a
	// failed conversion leaves the earlier icon in place.
	auto image = std::make_shared<BPrivate::ViewImage>();
	if (!BPrivate::bitmap_image(*icon, image.get()))
		return B_BAD_VALUE;
	fIcon = std::move(image);
	return B_OK;
}

status_t
BNotification::Send()
{
	if (fTitle.empty())
		return B_BAD_VALUE;
	BPrivate::NotificationSnapshot snapshot;
	snapshot.type = fType;
	snapshot.group = fGroup;
	snapshot.title = fTitle;
	snapshot.content = fContent;
	if (fIcon != nullptr)
		snapshot.icon = *fIcon;
	BPrivate::display_server()->ShowNotification(std::move(snapshot));
	return B_OK;
}
