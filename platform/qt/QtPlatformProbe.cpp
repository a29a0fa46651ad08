/*
 * Finds out which Qt platform plugins can start, without calling Qt. FromProcess gathers the
 * environment's settings and two checks that do real work: one looks for plugin files, the other
 * opens and closes a connection to the display server. Choose reads only the Facts it is given, so
 * made-up Facts exercise it without a display.
 */
#include <QtPlatformProbe.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace BPrivate {

namespace {

// An empty variable counts as unset.
std::optional<std::string>
environment_value(const char* name)
{
	const char* value = std::getenv(name);
	if (value == nullptr || value[0] == '\0')
		return std::nullopt;
	return std::string(value);
}

std::vector<std::string>
split_list(const std::string& list)
{
	std::vector<std::string> entries;
	size_t start = 0;
	// Empty entries are skipped: "xcb;;wayland" gives "xcb" and "wayland". After the last entry
	// start is one past the size, which ends the loop.
	while (start <= list.size()) {
		size_t end = list.find(';', start);
		if (end == std::string::npos)
			end = list.size();
		if (end > start)
			entries.push_back(list.substr(start, end - start));
		start = end + 1;
	}
	return entries;
}

// "xcb:foo=1" names the plugin "xcb".
std::string
plugin_name(const std::string& entry)
{
	return entry.substr(0, entry.find(':'));
}

bool
is_wayland(const std::string& plugin)
{
	return plugin.rfind("wayland", 0) == 0;
}

// The client libraries are opened at run time so that the module links
// neither; each is what the matching Qt plugin itself uses.
bool
x11_answers()
{
	// A library that cannot be loaded counts as a server that does not answer.
	void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
	if (library == nullptr)
		return false;
	using Connect = void* (*)(const char*, int*);
	using HasError = int (*)(void*);
	using Disconnect = void (*)(void*);
	auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
	auto hasError = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
	auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
	bool answers = false;
	if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
		void* connection = connect(nullptr, nullptr);
		// xcb_connect never returns null; a failed connection carries an error.
		answers = connection != nullptr && hasError(connection) == 0;
		// A connection in error is handed back as well, since xcb allocates it all the same.
		if (connection != nullptr)
			disconnect(connection);
	}
	// Closed last: the function pointers above point into the library.
	dlclose(library);
	return answers;
}

bool
wayland_answers()
{
	void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
	if (library == nullptr)
		return false;
	using Connect = void* (*)(const char*);
	using Disconnect = void (*)(void*);
	auto connect = reinterpret_cast<Connect>(dlsym(library, "wl_display_connect"));
	auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "wl_display_disconnect"));
	bool answers = false;
	if (connect != nullptr && disconnect != nullptr) {
		void* display = connect(nullptr);
		// Unlike xcb_connect, wl_display_connect returns null on failure, so there is no error to
		// query.
		answers = display != nullptr;
		if (display != nullptr)
			disconnect(display);
	}
	dlclose(library);
	return answers;
}

// Qt's plugin folders, read without calling Qt: this runs before
// QApplication, on the thread that loads the module, and the first Qt object
// made on a thread makes it Qt's main thread for good.
bool
platform_plugin_installed(const std::string& plugin)
{
	std::vector<std::filesystem::path> folders;
	if (std::optional<std::string> extra = environment_value("QT_PLUGIN_PATH")) {
		size_t start = 0;
		while (start <= extra->size()) {
			size_t end = extra->find(':', start);
			if (end == std::string::npos)
				end = extra->size();
			if (end > start)
				folders.emplace_back(extra->substr(start, end - start));
			start = end + 1;
		}
	}
	folders.emplace_back(ZEPHLY_QT_PLUGIN_DIR);
	for (const std::filesystem::path& folder : folders) {
		std::error_code error;
		// With the error code, a folder that does not exist gives an empty range instead of an
		// exception.
		for (const auto& entry : std::filesystem::directory_iterator(folder / "platforms", error)) {
			std::string file = entry.path().filename().string();
			// Wayland plugins come under several file names, so the prefix is enough; "xcb" needs
			// exactly "libqxcb.so".
			bool matches = is_wayland(plugin) ? file.rfind("libqwayland", 0) == 0
											  : file == "libq" + plugin + ".so";
			if (matches)
				return true;
		}
	}
	return false;
}

}  // namespace

QtPlatformProbe::Facts
QtPlatformProbe::FromProcess()
{
	Facts facts;
	facts.requested = environment_value("QT_QPA_PLATFORM");
	facts.x11Display = environment_value("DISPLAY");
	facts.waylandDisplay = environment_value("WAYLAND_DISPLAY");
	facts.canConnect = [](const std::string& plugin) {
		// Any name that is not Wayland's is tried on X, so the caller asks only about plugins that
		// need a server.
		return is_wayland(plugin) ? wayland_answers() : x11_answers();
	};
	facts.pluginInstalled = platform_plugin_installed;
	return facts;
}

std::optional<std::string>
QtPlatformProbe::Choose(const Facts& facts, std::string* reason)
{
	std::vector<std::string> wanted;
	if (facts.requested)
		wanted = split_list(*facts.requested);
	// Also reached when the request holds no entry, as with ";".
	if (wanted.empty()) {
		// X first: where XWayland runs beside the compositor, X11 lets the
		// program place its windows and reach XEmbed trays as well.
		if (facts.x11Display)
			wanted.push_back("xcb");
		if (facts.waylandDisplay)
			wanted.push_back("wayland");
	}
	if (wanted.empty()) {
		*reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
		return std::nullopt;
	}

	std::string chosen;
	std::string failures;
	auto refuse = [&](const std::string& why) {
		if (!failures.empty())
			failures += ", ";
		failures += why;
	};
	for (const std::string& entry : wanted) {
		std::string plugin = plugin_name(entry);
		// Other plugins, such as "offscreen", are kept unchecked and so work without a display.
		bool needsServer = plugin == "xcb" || is_wayland(plugin);
		// Checked before the connection, so no server is contacted for a plugin that is not
		// installed.
		if (needsServer && !facts.pluginInstalled(plugin)) {
			refuse("no Qt " + plugin + " plugin");
			continue;
		}
		if (needsServer && !facts.canConnect(plugin)) {
			if (is_wayland(plugin))
				refuse("cannot connect to Wayland display "
					+ facts.waylandDisplay.value_or("(unset)"));
			else
				refuse("cannot connect to X display " + facts.x11Display.value_or("(unset)"));
			continue;
		}
		if (!chosen.empty())
			chosen += ';';
		// The whole entry is kept, parameters included: "xcb:foo=1;wayland" with no Wayland server
		// gives "xcb:foo=1".
		chosen += entry;
	}
	// The refusals are reported only when no entry is left; otherwise reason stays untouched.
	if (chosen.empty()) {
		*reason = failures;
		return std::nullopt;
	}
	return chosen;
}

}  // namespace BPrivate
