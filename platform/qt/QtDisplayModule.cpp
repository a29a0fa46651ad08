// The entry point of the Qt display module, and two hooks for tests and
// tools (run code on the Qt thread; wait for a window to catch up).
#include <cstdio>
#include <string>

#include <PrivateDisplayModuleAbi.h>
#include <QtDisplay.h>
#include <QtPlatformProbe.h>

#define ZEPHLY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

status_t
create_qt_display(BPrivate::DisplayServer** server, char* reason, size_t reasonSize)
{
	*server = nullptr;
	std::string why;
	std::optional<std::string> platforms = BPrivate::QtPlatformProbe::Choose(
		BPrivate::QtPlatformProbe::FromProcess(), &why);
	if (!platforms) {
		std::snprintf(reason, reasonSize, "%s", why.c_str());
		return B_ERROR;
	}
	*server = new BPrivate::QtDisplay(*platforms);
	return B_OK;
}

const display_module_info kQtModule = {ZEPHLY_DISPLAY_ABI, "qt", create_qt_display};

}  // namespace

ZEPHLY_EXPORT const display_module_info*
zephly_display_module()
{
	return &kQtModule;
}

ZEPHLY_EXPORT bool
zephly_qt_call(void (*work)(void*), void* data)
{
	BPrivate::QtDisplay* display = BPrivate::QtDisplay::Running();
	return display != nullptr && display->CallOnQtThread([work, data] { work(data); });
}

ZEPHLY_EXPORT bool
zephly_qt_sync(uint32 windowId, bigtime_t timeout)
{
	BPrivate::QtDisplay* display = BPrivate::QtDisplay::Running();
	return display != nullptr && display->Sync(windowId, timeout);
}
