// Platform-internal: a display module loaded with dlopen (the Qt display).
#ifndef PRIVATE_DISPLAY_MODULE_H
#define PRIVATE_DISPLAY_MODULE_H

#include <memory>
#include <string>
#include <vector>

#include <PrivateDisplayModuleAbi.h>

namespace BPrivate {

class DisplayModule {
public:
	~DisplayModule();
	DisplayModule(const DisplayModule&) = delete;
	DisplayModule& operator=(const DisplayModule&) = delete;

	// Opens the library at path and checks its entry point and interface
	// digest; on failure returns null and says why in *reason.
	static std::unique_ptr<DisplayModule> Load(const std::string& path, std::string* reason);
	// Tries each path in turn; *reason then names every failure.
	static std::unique_ptr<DisplayModule> LoadFirst(const std::vector<std::string>& paths,
		std::string* reason);

	const std::string& Path() const { return fPath; }
	const char* Name() const { return fInfo->name; }

	// Makes the module's display server (the caller starts it); null and a
	// reason when the backend cannot run here (no display answers, for
	// instance). The caller owns the server. Once the module was asked, the library stays mapped for the
	// life of the process: Qt leaves thread-local data and exit handlers
	// whose code must not vanish.
	DisplayServer* CreateServer(std::string* reason);

private:
	DisplayModule(void* handle, const display_module_info* info, std::string path);

	void* fHandle;
	const display_module_info* fInfo;
	std::string fPath;
	bool fKeepMapped = false;
};

}  // namespace BPrivate

#endif
