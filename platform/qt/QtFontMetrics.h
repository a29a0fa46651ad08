// Platform-internal, Qt display module: the metrics of the font the module
// draws controls with (the application's font at the view's size in
// pixels), measured on the Qt thread for a caller on any thread.
#ifndef QT_FONT_METRICS_H
#define QT_FONT_METRICS_H

#include <QFont>

#include <FontMetrics.h>

namespace BPrivate {

class QtDisplayThread;

class QtFontMetrics : public FontMetrics {
public:
	explicit QtFontMetrics(QtDisplayThread& thread);

	float StringWidth(const char* string, int32 length, float size) const override;
	FontExtent Extent(float size) const override;

	// Qt thread only: the font controls of this size are drawn with.
	static QFont FontOf(float size);

private:
	QtDisplayThread& fThread;
	// While the Qt thread is not running (stopped), the fixed metrics answer.
	FixedFontMetrics fFixed;
};

}  // namespace BPrivate

#endif
