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
#include <StderrLine.h>

namespace BPrivate {

namespace {

std::mutex sLock;
// Never deleted: threads of windows that outlive main may still post to it.
DisplayServer* sServer = nullptr;
bool sStopped = false;
// Set when an application is made: the next caller (the application's Run,
// or whoever needs the display before) starts a fresh server. The start
// waits for Run because dlopen, while it loads a toolkit, holds the loader's
// locks for tens of milliseconds, and whatever needs them meanwhile waits
// (making a thread, while the library is mapped and relocated; a thread's
// first thread_local with a destructor, until its constructors have run): the
// threads the application's constructor starts (one talks to the network)
// get going first.
bool sStartPending = false;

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
		write_stderr_linef(LinePriority::kWarning,
			"zephly: the %s display ran before in this process; "
			"using the headless display",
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
	bool forApplication = sStartPending;
	if (sStartPending) {
		sStartPending = false;
		restartIfStopped = true;
	}
	if (sServer != nullptr && !(sStopped && restartIfStopped)) {
		if (forApplication)
			sServer->SetIdentity(application_identity(current_executable_path()));
		return sServer;
	}
	bool first = sServer == nullptr;
	std::unique_ptr<DisplayServer> server = create_server();
	if (server->Start(&InputRouter::Default()) != B_OK) {
		write_stderr_linef(LinePriority::kWarning,
			"zephly: the %s display did not start; using headless", server->Name());
		server = std::make_unique<HeadlessDisplay>();
		server->Start(&InputRouter::Default());
	}
	// A stopped server is kept, not freed: a window thread may still hold it
	// for a moment.
	if (sServer != nullptr)
		retired_servers().push_back(sServer);
	sServer = server.release();
	sStopped = false;
	if (forApplication)
		sServer->SetIdentity(application_identity(current_executable_path()));
	if (first) {
		// The backend's thread must end before the process does.
		std::atexit(stop_at_exit);
	}
	return sServer;
}

// The application object asks for a display when it is made (a fresh one if
// an earlier application stopped it), which starts when its Run begins, or
// before on first use; the started display learns who the application is.
// The application stops it before its Run returns.
void
on_application_started(BApplication*)
{
	std::lock_guard<std::mutex> guard(sLock);
	sStartPending = true;
}

void
on_application_running(BApplication*)
{
	start_server(false);
}

void
on_application_stopped(BApplication*)
{
	stop_display_server();
}

// Registered as soon as this file is linked, which every program with a
// window does, so the hooks are in place before any application is made.
bool
add_display_hooks()
{
	add_app_hooks(&on_application_started, &on_application_stopped, &on_application_running);
	return true;
}

[[maybe_unused]] const bool sHooksAdded = add_display_hooks();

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

bool
display_shows_windows()
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (sServer != nullptr && !sStopped && !sStartPending)
			return dynamic_cast<HeadlessDisplay*>(sServer) == nullptr;
	}
	return display_may_show_windows(DisplayEnvironment::FromProcess());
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
