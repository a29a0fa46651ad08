#include <QtFontMetrics.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QtDisplayThread.h>

namespace BPrivate {

QtFontMetrics::QtFontMetrics(QtDisplayThread& thread) : fThread(thread)
{
}

QFont
QtFontMetrics::FontOf(float size)
{
	QFont font = QApplication::font();
	// The model's sizes are pixels (a point is a pixel at its 72 dpi).
	double pixels = std::isfinite(size) ? std::clamp<double>(std::lround(size), 1, 1000) : 12;
	font.setPixelSize(static_cast<int>(pixels));
	return font;
}

float
QtFontMetrics::StringWidth(const char* string, int32 length, float size) const
{
	if (string == nullptr || length <= 0)
		return 0;
	// The bytes up to the first NUL, as the model's strings end there.
	const void* end = std::memchr(string, '\0', static_cast<size_t>(length));
	if (end != nullptr)
		length = static_cast<int32>(static_cast<const char*>(end) - string);
	QString text = QString::fromUtf8(string, length);
	qreal advance = 0;
	// Fonts are Qt's to touch on its own thread; Call runs the measurement
	// there, and the Qt thread never waits for the caller's looper.
	if (!fThread.Call([&] { advance = QFontMetricsF(FontOf(size)).horizontalAdvance(text); }))
		return fFixed.StringWidth(string, length, size);
	return static_cast<float>(std::ceil(advance));
}

FontExtent
QtFontMetrics::Extent(float size) const
{
	FontExtent extent;
	if (!fThread.Call([&] {
			QFontMetricsF metrics(FontOf(size));
			extent.ascent = static_cast<float>(std::ceil(metrics.ascent()));
			extent.descent = static_cast<float>(std::ceil(metrics.descent()));
			extent.leading = static_cast<float>(std::ceil(std::max<qreal>(metrics.leading(), 0)));
		}))
		return fFixed.Extent(size);
	return extent;
}

}  // namespace BPrivate
