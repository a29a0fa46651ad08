#include <DisplayConnection.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <HeadlessDisplay.h>
#include <InputRouter.h>
#include <PrivateAppHooks.h>

namespace BPrivate {

namespace {

std::mutex sLock;
// Never deleted: threads of windows that outlive main may still post to it.
DisplayServer* sServer = nullptr;
bool sStopped = false;

std::unique_ptr<DisplayServer> create_server()
{
	const char* choice = std::getenv("ZEPHLY_DISPLAY");
	if (choice != NULL && *choice != '\0' && std::strcmp(choice, "headless") != 0) {
		std::fprintf(stderr, "zephly: display \"%s\" is not available here; using headless\n",
			choice);
	}
	return std::make_unique<HeadlessDisplay>();
}

std::vector<DisplayServer*>& retired_servers()
{
	static std::vector<DisplayServer*>* retired = new std::vector<DisplayServer*>;
	return *retired;
}

void stop_at_exit()
{
	stop_display_server();
}

DisplayServer* start_server(bool restartIfStopped)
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
// an earlier application stopped it) and stops it before its Run returns.
void on_application_started(BApplication*)
{
	start_server(true);
}

void on_application_stopped(BApplication*)
{
	stop_display_server();
}

// Registered as soon as this file is linked, which every program with a
// window does, so the hooks are in place before any application is made.
[[maybe_unused]] const bool sHooksAdded
	= (add_app_hooks(&on_application_started, &on_application_stopped), true);

}	// namespace

DisplayServer* display_server()
{
	return start_server(false);
}

void stop_display_server()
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

}	// namespace BPrivate
