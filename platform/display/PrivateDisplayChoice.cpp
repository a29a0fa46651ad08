/*
 * Chooses between the Qt and the headless display from environment variables, and loads the Qt
 * module when that is the choice. display_may_show_windows and create_chosen_display share the
 * same decision and candidate list, so the forecast and the real start follow one set of rules.
 * The forecast only looks for a module file, so loading or creating the server can still fail
 * after it said yes. A null server tells the caller to go headless.
 */
#include <PrivateDisplayChoice.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <PrivateDisplayModule.h>
#include <StderrLine.h>

#ifndef ZEPHLY_QT_DISPLAY_BUILT
#define ZEPHLY_QT_DISPLAY_BUILT 0
#endif
// Relative path from the installed executable's folder to the module folder.
#ifndef ZEPHLY_DISPLAY_MODULE_RELDIR
#define ZEPHLY_DISPLAY_MODULE_RELDIR "../lib/zephly"
#endif
#define ZEPHLY_DISPLAY_MODULE_FILE "zephly_display_qt.so"

namespace BPrivate {

namespace {

std::optional<std::string>
environment_value(const char* name)
{
	const char* value = std::getenv(name);
	if (value == nullptr)
		return std::nullopt;
	return std::string(value);
}

// A variable set to nothing counts as unset, so an empty ZEPHLY_DISPLAY does not force a choice.
bool
set_and_not_empty(const std::optional<std::string>& value)
{
	return value.has_value() && !value->empty();
}

}  // namespace

DisplayEnvironment
DisplayEnvironment::FromProcess()
{
	DisplayEnvironment environment;
	environment.zephlyDisplay = environment_value("ZEPHLY_DISPLAY");
	environment.x11Display = environment_value("DISPLAY");
	environment.waylandDisplay = environment_value("WAYLAND_DISPLAY");
	environment.moduleOverride = environment_value("ZEPHLY_DISPLAY_MODULE");
	return environment;
}

DisplayDecision
decide_display_backend(const DisplayEnvironment& environment, bool qtBuilt)
{
	DisplayDecision decision;
	if (set_and_not_empty(environment.zephlyDisplay)) {
		const std::string& wanted = *environment.zephlyDisplay;
		if (wanted == "headless") {
			decision.forced = true;
			return decision;
		}
		if (wanted == "qt") {
			decision.forced = true;
			if (qtBuilt)
				decision.backend = DisplayBackend::kQt;
			else
				decision.note = "ZEPHLY_DISPLAY=qt, but this build has no Qt display";
			return decision;
		}
		// An unknown value only leaves a note and the choice goes on: "gtk" with DISPLAY=":0"
		// still picks Qt where it is built, and the note is printed as a warning.
		decision.note = "ZEPHLY_DISPLAY=" + wanted
			+ " is not a display (qt or headless); choosing by the environment";
	}
	bool displayReachable = set_and_not_empty(environment.x11Display)
		|| set_and_not_empty(environment.waylandDisplay);
	if (qtBuilt && displayReachable)
		decision.backend = DisplayBackend::kQt;
	return decision;
}

std::vector<std::string>
display_module_candidates(const DisplayEnvironment& environment, const std::string& executablePath)
{
	// An override is the sole candidate; the installed folders are not tried after it.
	if (set_and_not_empty(environment.moduleOverride))
		return {*environment.moduleOverride};
	std::vector<std::string> candidates;
	if (executablePath.empty())
		return candidates;
	std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
	for (const char* relative : {ZEPHLY_DISPLAY_MODULE_RELDIR, "../lib/zephly"}) {
		std::string candidate =
			(folder / relative / ZEPHLY_DISPLAY_MODULE_FILE).lexically_normal().string();
		// Both folders can normalize to one path: with the default macro, /opt/z/bin/app gives
		// /opt/z/lib/zephly/zephly_display_qt.so twice, and it is listed once.
		bool known = false;
		for (const std::string& existing : candidates)
			known = known || existing == candidate;
		if (!known)
			candidates.push_back(candidate);
	}
	return candidates;
}

bool
display_may_show_windows(const DisplayEnvironment& environment)
{
	if (decide_display_backend(environment, ZEPHLY_QT_DISPLAY_BUILT != 0).backend
		!= DisplayBackend::kQt)
		return false;
	for (const std::string& candidate :
		display_module_candidates(environment, current_executable_path())) {
		// The error_code overload does not throw, so a path that cannot be examined counts as
		// absent.
		std::error_code ignored;
		if (std::filesystem::is_regular_file(candidate, ignored))
			return true;
	}
	return false;
}

std::string
current_executable_path()
{
	char buffer[4096];
	// readlink writes no terminator, hence the byte held back for it. On failure the empty result
	// leaves no candidates unless an override is set.
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length <= 0)
		return std::string();
	buffer[length] = '\0';
	return std::string(buffer);
}

// The caller's module pointer is assigned only once a module has loaded; the earlier returns leave
// it as it was. The caller must therefore check the module and the server separately, since a
// module can arrive with a null server.
DisplayServer*
create_chosen_display(const DisplayEnvironment& environment, std::unique_ptr<DisplayModule>* module)
{
	DisplayDecision decision = decide_display_backend(environment, ZEPHLY_QT_DISPLAY_BUILT != 0);
	if (decision.backend == DisplayBackend::kHeadless) {
		if (!decision.note.empty())
			write_stderr_linef(LinePriority::kWarning, "zephly: %s; using the headless display",
				decision.note.c_str());
		return nullptr;
	}
	if (!decision.note.empty())
		write_stderr_linef(LinePriority::kWarning, "zephly: %s", decision.note.c_str());

	std::string reason;
	std::unique_ptr<DisplayModule> loaded = DisplayModule::LoadFirst(
		display_module_candidates(environment, current_executable_path()), &reason);
	if (!loaded) {
		write_stderr_linef(LinePriority::kWarning,
			"zephly: the Qt display is not available (%s); "
			"using the headless display",
			reason.c_str());
		return nullptr;
	}
	DisplayServer* server = loaded->CreateServer(&reason);
	if (server == nullptr) {
		write_stderr_linef(LinePriority::kWarning,
			"zephly: the Qt display cannot start (%s); "
			"using the headless display",
			reason.c_str());
	}
	// Kept even on failure: a module that touched Qt stays mapped.
	*module = std::move(loaded);
	return server;
}

}  // namespace BPrivate
