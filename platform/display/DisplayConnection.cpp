#include <DisplayConnection.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <HeadlessDisplay.h>
#include <InputRouter.h>
#include <PrivateDisplayChoice.h>
#include <PrivateDisplayModule.h>
#include <PrivateAppHooks.h>

namespace BPrivate {

namespace {

std::mutex sLock;
// Never deleted: threads of windows that outlive main may still post to it.
DisplayServer* sServer = nullptr;
bool sStopped = false;
// Set when an application is made: the next caller (the starter thread, or
// whoever needs the display first) starts a fresh server.
bool sStartPending = false;
// The application's display starts on a thread of its own, so that the
// application's constructor (and the threads it starts, such as one that
// talks to the network) never waits for a toolkit to load. Only the
// application hooks touch it, on the thread that makes and runs the
// application; never deleted, so a start still running at exit is harmless.
std::thread* sStarter = nullptr;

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
	// Whoever comes first during a start holds sLock until the server runs,
	// so the others wait for it here: the lock that already guards the
	// server, no new one.
	std::lock_guard<std::mutex> guard(sLock);
	if (sStartPending) {
		sStartPending = false;
		restartIfStopped = true;
	}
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

void
join_starter()
{
	if (sStarter != nullptr && sStarter->joinable())
		sStarter->join();
}

// The application object starts the display when it is made (a fresh one if
// an earlier application stopped it), without waiting for it, and stops it
// before its Run returns.
void
on_application_started(BApplication*)
{
	join_starter();
	{
		std::lock_guard<std::mutex> guard(sLock);
		sStartPending = true;
	}
	if (sStarter == nullptr)
		sStarter = new std::thread;
	try {
		*sStarter = std::thread([] { start_server(false); });
	} catch (const std::system_error&) {
		start_server(false);
	}
}

void
on_application_stopped(BApplication*)
{
	join_starter();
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
