// Platform-internal, Qt display module: picks the Qt platform plugins that
// can really run here before QApplication is built, since QApplication ends
// the process when none of the plugins it is given can connect.
#ifndef QT_PLATFORM_PROBE_H
#define QT_PLATFORM_PROBE_H

#include <functional>
#include <optional>
#include <string>

namespace BPrivate {

class QtPlatformProbe {
public:
	struct Facts {
		std::optional<std::string> requested;       // QT_QPA_PLATFORM, a ';' list
		std::optional<std::string> x11Display;      // DISPLAY
		std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
		// Whether a display server answers, and whether a platform plugin
		// of that name is installed.
		std::function<bool(const std::string& plugin)> canConnect;
		std::function<bool(const std::string& plugin)> pluginInstalled;
	};

	// Facts of this process: the environment, real connection attempts
	// through the X and Wayland client libraries, Qt's plugin folders.
	static Facts FromProcess();

	// The platform list to give QApplication (entries that cannot start are
	// dropped, in order), or nothing and a reason when none can.
	static std::optional<std::string> Choose(const Facts& facts, std::string* reason);
};

}  // namespace BPrivate

#endif
