// The program's own icon, as its resources hold it: the tray view draws the
// mini one, the notices carry the large one.
#ifndef APP_ICON_H
#define APP_ICON_H

#include <memory>

#include <AppFileInfo.h>

class BBitmap;

// The icon of that size (B_MINI_ICON or B_LARGE_ICON); null when the
// program or its resources have none.
std::unique_ptr<BBitmap> ReadAppIcon(icon_size size);

#endif
