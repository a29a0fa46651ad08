// Platform-internal, Qt display module: what a tray item shows at each size
// of tray slot. Up to the size of the view's drawing it is that drawing,
// exactly. A larger slot (a large panel, a scaled screen) shows the
// application's large icon when the item carries one: exact at its own
// size, scaled smoothly at others. Without one, the drawing is repeated
// pixel for pixel as before, so that nothing a view draws is lost.
#ifndef QT_TRAY_ART_H
#define QT_TRAY_ART_H

#include <QIcon>
#include <QImage>

#include <TrayItemSnapshot.h>

namespace BPrivate {

class QtTrayArt {
public:
	// The sides, in device pixels, of the slots trays draw icons in; a
	// StatusNotifierItem host takes the one that fits best.
	static const int kSizes[6];

	QtTrayArt() = default;
	explicit QtTrayArt(const TrayItemSnapshot& item);

	bool IsNull() const { return fDrawing.isNull(); }
	// The art for a square slot of side device pixels.
	QImage ImageFor(int side) const;
	// The art at every size of kSizes, for Qt to pick by the slot's device
	// pixels; without a large icon the drawing alone, shown at its size.
	QIcon Icon() const;

private:
	QImage fDrawing;
	QImage fLarge;
};

}  // namespace BPrivate

#endif
