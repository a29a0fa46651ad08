// Platform-internal: which display backend a process uses, decided once at
// start from the environment.
#ifndef PRIVATE_DISPLAY_CHOICE_H
#define PRIVATE_DISPLAY_CHOICE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BPrivate {

class DisplayModule;
class DisplayServer;

enum class DisplayBackend { kHeadless, kQt };

// The part of the environment that decides the backend.
struct DisplayEnvironment {
	std::optional<std::string> zephlyDisplay;   // ZEPHLY_DISPLAY: "qt" or "headless"
	std::optional<std::string> x11Display;      // DISPLAY
	std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
	std::optional<std::string> moduleOverride;  // ZEPHLY_DISPLAY_MODULE: path of the Qt module

	static DisplayEnvironment FromProcess();
};

struct DisplayDecision {
	DisplayBackend backend = DisplayBackend::kHeadless;
	bool forced = false;  // ZEPHLY_DISPLAY asked for this backend
	// A word for stderr: an unknown ZEPHLY_DISPLAY value, or why Qt is not
	// used although it was asked for. Empty when there is nothing to tell.
	std::string note;
};

// Qt when it was built and a display is reachable (DISPLAY or
// WAYLAND_DISPLAY set), else headless; ZEPHLY_DISPLAY=qt|headless forces
// either.
DisplayDecision decide_display_backend(const DisplayEnvironment& environment, bool qtBuilt);

// Where the Qt module may be, best first: the override alone when given;
// else the installed layout relative to the executable (bin/ → lib/zephly/)
// and the build tree's (app/ → lib/zephly/).
std::vector<std::string> display_module_candidates(const DisplayEnvironment& environment,
	const std::string& executablePath);

// Whether the choice would show windows: Qt is chosen and one of its
// module's candidates is a file. Loads nothing.
bool display_may_show_windows(const DisplayEnvironment& environment);

// The path of the running executable, empty when it cannot be read.
std::string current_executable_path();

// Decides, and when Qt is chosen loads it and makes its server (the caller
// starts it). Returns null when the headless display is to be used; if Qt
// was chosen but cannot run, one line on stderr says why. The caller owns
// the server; the module is handed to *module so that it outlives the
// server.
DisplayServer* create_chosen_display(const DisplayEnvironment& environment,
	std::unique_ptr<DisplayModule>* module);

}  // namespace BPrivate

#endif
