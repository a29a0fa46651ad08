#include "AppIcon.h"

#include <Bitmap.h>
#include <File.h>
#include <Roster.h>

#include "AppIdentity.h"

std::unique_ptr<BBitmap>
ReadAppIcon(icon_size size)
{
	app_info info;
	if (be_roster->GetAppInfo(kAppSignature, &info) != B_OK)
		return nullptr;
	// Read-only: the icon is only read, and a running (or installed)
	// executable cannot be opened for writing.
	BFile file(&info.ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	auto icon = std::make_unique<BBitmap>(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	if (appFileInfo.GetIcon(icon.get(), size) != B_OK)
		return nullptr;
	return icon;
}
