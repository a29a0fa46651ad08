#include <DisplayConnection.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <HeadlessDisplay.h>
#include <InputRouter.h>
#include <PrivateApplicationIdentity.h>
#include <PrivateDisplayChoice.h>
#include <PrivateDisplayModule.h>
#include <PrivateAppHooks.h>

namespace BPrivate {

namespace {

std::mutex sLock;
// Never deleted: threads of windows that outlive main may still post to it.
DisplayServer* sServer = nullptr;
bool sStopped = false;

// The Qt module, once loaded, stays for the life of the process.
std::unique_ptr<DisplayModule> sModule;
bool sModuleServed = false;

// Qt when it is chosen and can run (PrivateDisplayChoice.h), else headless.
std::unique_ptr<DisplayServer>
create_server()
{
	if (!sModuleServed) {
		std::unique_ptr<DisplayModule> module;
		DisplayServer* chosen = create_chosen_display(DisplayEnvironment::FromProcess(), &module);
		if (module != nullptr && sModule == nullptr)
			sModule = std::move(module);
		if (chosen != nullptr) {
			sModuleServed = true;
			return std::unique_ptr<DisplayServer>(chosen);
		}
	} else {
		// A display module cannot start twice in one process (Qt keeps one
		// application object for good); a second application runs headless.
		std::fprintf(stderr,
			"zephly: the %s display ran before in this process; "
			"using the headless display\n",
			sModule->Name());
	}
	return std::make_unique<HeadlessDisplay>();
}

std::vector<DisplayServer*>&
retired_servers()
{
	static std::vector<DisplayServer*>* retired = new std::vector<DisplayServer*>;
	return *retired;
}

void
stop_at_exit()
{
	stop_display_server();
}

DisplayServer*
start_server(bool restartIfStopped)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sServer != nullptr && !(sStopped && restartIfStopped))
		return sServer;
	bool first = sServer == nullptr;
	std::unique_ptr<DisplayServer> server = create_server();
	if (server->Start(&InputRouter::Default()) != B_OK) {
		std::fprintf(stderr, "zephly: the %s display did not start; using headless\n",
			server->Name());
		server = std::make_unique<HeadlessDisplay>();
		server->Start(&InputRouter::Default());
	}
	// A stopped server is kept, not freed: a window thread may still hold it
	// for a moment.
	if (sServer != nullptr)
		retired_servers().push_back(sServer);
	sServer = server.release();
	sStopped = false;
	if (first) {
		// The backend's thread must end before the process does.
		std::atexit(stop_at_exit);
	}
	return sServer;
}

// The application object starts the display when it is made (a fresh one if
// an earlier application stopped it), tells it who the application is, and
// stops it before its Run returns.
void
on_application_started(BApplication*)
{
	start_server(true)->SetIdentity(application_identity(current_executable_path()));
}

void
on_application_stopped(BApplication*)
{
	stop_display_server();
}

// Registered as soon as this file is linked, which every program with a
// window does, so the hooks are in place before any application is made.
[[maybe_unused]] const bool sHooksAdded =
	(add_app_hooks(&on_application_started, &on_application_stopped), true);

}  // namespace

DisplayServer*
display_server()
{
	return start_server(false);
}

const FontMetrics&
font_metrics()
{
	// Never deleted, like the server: a window thread may measure text
	// while the process exits.
	static const FixedFontMetrics* fixed = new FixedFontMetrics;
	const FontMetrics* metrics = display_server()->Metrics();
	return metrics != nullptr ? *metrics : *fixed;
}

void
stop_display_server()
{
	DisplayServer* server;
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (sServer == nullptr || sStopped)
			return;
		sStopped = true;
		server = sServer;
	}
	server->Stop();
}

}  // namespace BPrivate
