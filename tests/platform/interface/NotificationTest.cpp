// A notification's icon: copied when it is set, shown by the display as the
// pixels every display reads, taken off again by a null icon; a bitmap that
// cannot be shown keeps the icon before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <Bitmap.h>
#include <HeadlessDisplay.h>
#include <HeadlessDriver.h>
#include <Notification.h>

using BPrivate::HeadlessDisplay;
using BPrivate::HeadlessDriver;
using BPrivate::HeadlessShell;
using BPrivate::NotificationSnapshot;

namespace {

// The notifications shown, once there are count of them.
std::vector<NotificationSnapshot>
ShownNotifications(size_t count)
{
	HeadlessDisplay* display = HeadlessDisplay::Running();
	if (display == nullptr)
		return {};
	display->WaitForShell(
		[count](const HeadlessShell& shell) { return shell.notifications.size() >= count; },
		20000000);
	return display->Shell().notifications;
}

TEST(NotificationTest, AnIconGoesWithTheNotificationAsItWasWhenSet)
{
	HeadlessDriver driver;
	ASSERT_EQ(driver.InitCheck(), B_OK);
	const size_t before = ShownNotifications(0).size();

	// Two pixels: blue, green, red, alpha in memory, as B_RGBA32 keeps them.
	const uint8 pixels[] = {1, 2, 3, 255, 4, 5, 6, 128};
	BBitmap icon(BRect(0, 0, 1, 0), B_RGBA32);
	ASSERT_EQ(icon.ImportBits(pixels, sizeof(pixels), 8, 0, B_RGBA32), B_OK);
	BBitmap invalid(BRect(0, 0, -1, -1), B_RGBA32);

	struct Case {
		const char* title;
		const BBitmap* set;
		status_t status;
		std::vector<uint8> shown;
	};
	const std::vector<uint8> iconPixels(pixels, pixels + sizeof(pixels));
	const Case cases[] = {
		{"with the icon", &icon, B_OK, iconPixels},
		{"an invalid bitmap keeps it", &invalid, B_BAD_VALUE, iconPixels},
		{"taken off", nullptr, B_OK, {}},
	};
	BNotification notification(B_INFORMATION_NOTIFICATION);
	for (const Case& entry : cases) {
		notification.SetTitle(entry.title);
		EXPECT_EQ(notification.SetIcon(entry.set), entry.status) << entry.title;
		ASSERT_EQ(notification.Send(), B_OK);
	}
	// Changed after it was set, the bitmap is not what was sent.
	std::memset(icon.Bits(), 0, static_cast<size_t>(icon.BitsLength()));

	std::vector<NotificationSnapshot> shown = ShownNotifications(before + std::size(cases));
	ASSERT_EQ(shown.size(), before + std::size(cases));
	for (size_t index = 0; index < std::size(cases); index++) {
		const Case& entry = cases[index];
		const NotificationSnapshot& notice = shown[before + index];
		SCOPED_TRACE(entry.title);
		EXPECT_EQ(notice.title, entry.title);
		EXPECT_EQ(notice.icon.rgba, entry.shown);
		EXPECT_EQ(notice.icon.width, entry.shown.empty() ? 0 : 2);
		EXPECT_EQ(notice.icon.height, entry.shown.empty() ? 0 : 1);
	}
}

}  // namespace
