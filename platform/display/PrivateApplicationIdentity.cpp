/*
 * Builds an application's name, display name and icons from its executable's path, starting with
 * what the path alone gives and then adding whatever the file's own information yields.
 */
#include <PrivateApplicationIdentity.h>

#include <AppFileInfo.h>
#include <Bitmap.h>

#include <PrivateBitmapImage.h>

namespace BPrivate {

namespace {

// The icon of the size as B_RGBA32 pixels; false when the file has none.
bool
read_icon(const BAppFileInfo& info, icon_size size, ViewImage* image)
{
	// BRect edges are inclusive, so a 16-pixel icon spans 0 to 15.
	const float last = static_cast<float>(size) - 1;
	BBitmap indexed(BRect(0, 0, last, last), B_CMAP8);
	return indexed.IsValid() && info.GetIcon(&indexed, size) == B_OK
		&& bitmap_image(indexed, image);
}

}  // namespace

ApplicationIdentity
application_identity(const std::string& path)
{
	ApplicationIdentity identity;
	size_t slash = path.find_last_of('/');
	identity.name = slash == std::string::npos ? path : path.substr(slash + 1);
	identity.displayName = identity.name;

	BAppFileInfo info;
	if (info.SetTo(path.c_str()) != B_OK)
		return identity;
	version_info version;
	// A missing or empty short version text leaves the file name as the display name.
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
