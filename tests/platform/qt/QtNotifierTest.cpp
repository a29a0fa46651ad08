// What the Qt display sends the notification service beside the text: the
// urgency, and a notification's icon as the protocol's image-data, in rows
// of red, green, blue and alpha, and nothing of the sort without an icon.
#include <gtest/gtest.h>

#include <vector>

#include <QByteArray>
#include <QVariantMap>

#include <NotificationSnapshot.h>
#include <QtNotifier.h>


using BPrivate::NotificationImage;
using BPrivate::NotificationSnapshot;
using BPrivate::QtNotifier;

namespace {

TEST(QtNotifier, AnIconGoesAsImageDataInItsOwnChannels)
{
	struct Case {
		const char* what;
		int32 width;
		int32 height;
		std::vector<uint8> rgba;  // as the snapshot keeps it: blue, green, red, alpha
		bool sent;
		QByteArray data;  // as the service reads it: red, green, blue, alpha
	};
	const Case cases[] = {
		{"two by one", 2, 1, {1, 2, 3, 255, 4, 5, 6, 128}, true,
			QByteArray("\x03\x02\x01\xff\x06\x05\x04\x80", 8)},
		{"one by two, transparent", 1, 2, {9, 8, 7, 0, 0, 0, 0, 0}, true,
			QByteArray("\x07\x08\x09\x00\x00\x00\x00\x00", 8)},
		{"no icon", 0, 0, {}, false, {}},
		{"pixels short of the size", 4, 4, {1, 2, 3, 255}, false, {}},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.what);
		NotificationSnapshot notification;
		notification.type = 2;
		notification.title = "With an icon";
		notification.icon.width = entry.width;
		notification.icon.height = entry.height;
		notification.icon.rgba = entry.rgba;
		QVariantMap hints = QtNotifier::HintsOf(notification);
		EXPECT_EQ(hints.value("urgency").value<uchar>(), 2);
		ASSERT_EQ(hints.contains("image-data"), entry.sent);
		if (!entry.sent)
			continue;
		NotificationImage image = hints.value("image-data").value<NotificationImage>();
		EXPECT_EQ(image.width, entry.width);
		EXPECT_EQ(image.height, entry.height);
		EXPECT_EQ(image.rowStride, entry.width * 4);
		EXPECT_TRUE(image.hasAlpha);
		EXPECT_EQ(image.bitsPerSample, 8);
		EXPECT_EQ(image.channels, 4);
		EXPECT_EQ(image.data.toHex().toStdString(), entry.data.toHex().toStdString());
	}
}

}  // namespace
