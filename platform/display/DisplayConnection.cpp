#include <DisplayConnection.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <HeadlessDisplay.h>
#include <InputRouter.h>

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

void stop_at_exit()
{
	stop_display_server();
}

}	// namespace

DisplayServer* display_server()
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sServer == nullptr) {
		std::unique_ptr<DisplayServer> server = create_server();
		if (server->Start(&InputRouter::Default()) != B_OK) {
			std::fprintf(stderr, "zephly: the %s display did not start; using headless\n",
				server->Name());
			server = std::make_unique<HeadlessDisplay>();
			server->Start(&InputRouter::Default());
		}
		sServer = server.release();
		// The backend's thread must end before the process does.
		std::atexit(stop_at_exit);
	}
	return sServer;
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
