/*
 * Loads a display module from a shared library, checks that it fits this program and has it create
 * the display server. LoadFirst tries paths in order through Load, which yields a module or a
 * reason, and CreateServer then calls the module's create function. A module can be unmapped only
 * as long as CreateServer has not been called on it; afterwards its library stays mapped, whether
 * or not a server came out.
 */
#include <PrivateDisplayModule.h>

#include <dlfcn.h>

#include <cstring>
#include <utility>


namespace BPrivate {

namespace {

std::string
last_dl_error()
{
	// dlerror may return null, from which a std::string must not be built.
	const char* text = dlerror();
	return text != nullptr ? text : "unknown dynamic-loader error";
}

}  // namespace

DisplayModule::DisplayModule(void* handle, const display_module_info* info, std::string path) :
	fHandle(handle),
	fInfo(info),
	fPath(std::move(path))
{
}

DisplayModule::~DisplayModule()
{
	if (!fKeepMapped && fHandle != nullptr)
		dlclose(fHandle);
}

std::unique_ptr<DisplayModule>
DisplayModule::Load(const std::string& path, std::string* reason)
{
	// RTLD_LOCAL keeps Qt's symbols out of the global namespace; the module
	// reaches the platform only through the objects it is handed.
	void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (handle == nullptr) {
		*reason = last_dl_error();
		return nullptr;
	}
	dlerror();
	auto entry = reinterpret_cast<display_module_entry>(
		dlsym(handle, ZEPHLY_DISPLAY_MODULE_SYMBOL));
	// No DisplayModule owns the handle yet, so each failed check from here on closes it before
	// returning.
	if (entry == nullptr) {
		*reason = path + ": no " ZEPHLY_DISPLAY_MODULE_SYMBOL " entry point";
		dlclose(handle);
		return nullptr;
	}
	const display_module_info* info = entry();
	// These pointers are tested first because the comparison below reads abi as a string.
	if (info == nullptr || info->abi == nullptr || info->create == nullptr
		|| info->name == nullptr) {
		*reason = path + ": incomplete module description";
		dlclose(handle);
		return nullptr;
	}
	if (std::strcmp(info->abi, ZEPHLY_DISPLAY_ABI) != 0) {
		*reason = path + ": built for another version of the display interface";
		dlclose(handle);
		return nullptr;
	}
	return std::unique_ptr<DisplayModule>(new DisplayModule(handle, info, path));
}

std::unique_ptr<DisplayModule>
DisplayModule::LoadFirst(const std::vector<std::string>& paths, std::string* reason)
{
	std::string failures;
	for (const std::string& path : paths) {
		std::string why;
		std::unique_ptr<DisplayModule> module = Load(path, &why);
		if (module)
			return module;
		if (!failures.empty())
			failures += "; ";
		// With two failing paths the caller gets both reasons, joined as "first; second".
		failures += why;
	}
	*reason = paths.empty() ? std::string("no place to look for the display module") : failures;
	return nullptr;
}

DisplayServer*
DisplayModule::CreateServer(std::string* reason)
{
	char why[512] = {};
	DisplayServer* server = nullptr;
	status_t status = fInfo->create(&server, why, sizeof(why));
	// Ends the text even if the module filled all 512 bytes.
	why[sizeof(why) - 1] = '\0';
	if (status != B_OK || server == nullptr) {
		*reason = why[0] != '\0' ? why : "the display module could not start";
		// The module may have started Qt before it failed.
		fKeepMapped = true;
		return nullptr;
	}
	fKeepMapped = true;
	return server;
}

}  // namespace BPrivate
