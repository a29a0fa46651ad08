// Platform-internal, Qt display module: a view's drawing (ViewImage, bytes in
// the memory order of B_RGBA32: blue, green, red, alpha) as a Qt image. Every
// part of the module that shows a view's pixels converts them here.
#ifndef QT_VIEW_IMAGE_H
#define QT_VIEW_IMAGE_H

#include <QImage>

#include <ViewSnapshot.h>

namespace BPrivate {

class QtViewImage {
public:
	// The drawing as an image that shares no memory with it, alpha kept as
	// drawn (0 where the view left its pixels transparent); a null image
	// when the drawing is empty or holds fewer bytes than its size needs.
	static QImage ImageOf(const ViewImage& image);
};

}  // namespace BPrivate

#endif
