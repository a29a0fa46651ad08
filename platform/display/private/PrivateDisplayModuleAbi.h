// Platform-internal: the entry point that a display module (a shared library
// loaded with dlopen, such as the Qt display) exports to the platform.
#ifndef PRIVATE_DISPLAY_MODULE_ABI_H
#define PRIVATE_DISPLAY_MODULE_ABI_H

#include <cstddef>

#include <SupportDefs.h>

namespace BPrivate {
class DisplayServer;
}

// A digest of the display kit's headers, computed by the build. The module
// and the platform exchange C++ objects, so a module built against other
// headers than the running executable is refused instead of crashing.
#ifndef ZEPHLY_DISPLAY_ABI
#error "ZEPHLY_DISPLAY_ABI is defined by platform/CMakeLists.txt"
#endif

#define ZEPHLY_DISPLAY_MODULE_SYMBOL "zephly_display_module"

struct display_module_info {
	const char* abi;   // ZEPHLY_DISPLAY_ABI of the headers the module was built with
	const char* name;  // "qt"
	// Makes the module's display server, not started yet, after checking
	// that it can run here (a display answers). On success sets *server
	// (owned by the caller) and returns B_OK; otherwise writes a one-line
	// reason into reason (NUL-terminated, at most reasonSize bytes).
	status_t (*create)(BPrivate::DisplayServer** server, char* reason, size_t reasonSize);
};

typedef const display_module_info* (*display_module_entry)();

#endif
