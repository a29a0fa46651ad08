// Platform-internal: a bitmap as a display draws it, in the pixels every
// display reads (ViewImage).
#ifndef PRIVATE_BITMAP_IMAGE_H
#define PRIVATE_BITMAP_IMAGE_H

#include <Bitmap.h>
#include <ViewSnapshot.h>

namespace BPrivate {

// The bitmap's pixels as B_RGBA32, its colour space converted; false, with
// image untouched, for an invalid bitmap or one that cannot be converted.
bool bitmap_image(const BBitmap& bitmap, ViewImage* image);

}  // namespace BPrivate

#endif
