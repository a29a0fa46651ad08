/*
 * Works out from an executable file how its application presents itself: a name, a display name
 * and icons. The name comes from the path alone, so it is there even when the file cannot be read.
 * The version info and the icons then add to it where the file has them.
 */
#include <PrivateApplicationIdentity.h>

#include <cstring>

#include <AppFileInfo.h>
#include <Bitmap.h>

namespace BPrivate {

namespace {

// The icon of the size as B_RGBA32 pixels; false when the file has none.
bool
read_icon(const BAppFileInfo& info, icon_size size, ViewImage* image)
{
	// BRect edges are inclusive: size 16 needs a rectangle from 0 to 15.
	const float last = static_cast<float>(size) - 1;
	BBitmap indexed(BRect(0, 0, last, last), B_CMAP8);
	BBitmap drawn(BRect(0, 0, last, last), B_RGBA32);
	if (!indexed.IsValid() || !drawn.IsValid() || info.GetIcon(&indexed, size) != B_OK
		|| drawn.ImportBits(&indexed) != B_OK)
		return false;
	image->width = size;
	image->height = size;
	image->rgba.resize(static_cast<size_t>(size) * size * 4);
	const uint8* bits = static_cast<const uint8*>(drawn.Bits());
	for (int32 row = 0; row < size; row++) {
		// Copied row by row, because the bitmap's rows may be padded while rgba is packed.
		std::memcpy(image->rgba.data() + static_cast<size_t>(row) * size * 4,
			bits + static_cast<size_t>(row) * drawn.BytesPerRow(), static_cast<size_t>(size) * 4);
	}
	return true;
}

}  // namespace

ApplicationIdentity
application_identity(const std::string& path)
{
	ApplicationIdentity identity;
	size_t slash = path.find_last_of('/');
	// "/apps/Mail" gives "Mail"; a path without a slash is taken whole.
	identity.name = slash == std::string::npos ? path : path.substr(slash + 1);
	identity.displayName = identity.name;

	BAppFileInfo info;
	if (info.SetTo(path.c_str()) != B_OK)
		return identity;
	version_info version;
	if (info.GetVersionInfo(&version, B_APP_VERSION_KIND) == B_OK && version.short_info[0] != '\0')
		identity.displayName = version.short_info;
	for (icon_size size : {B_MINI_ICON, B_LARGE_ICON}) {
		ViewImage icon;
		if (read_icon(info, size, &icon))
			identity.icons.push_back(std::move(icon));
	}
	return identity;
}

}  // namespace BPrivate
