#include "PrivateRosterRegistration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include <AppFileInfo.h>
#include <Message.h>
#include <Roster.h>
#include <StderrLine.h>

#include "PrivateAppHooks.h"
#include "PrivateApplication.h"
#include "PrivateLooperState.h"
#include "PrivateReplyTarget.h"
#include "PrivateRosterServer.h"

namespace BPrivate {

namespace {

// The registration of this process's application. Claim and Release run on
// the thread that constructs and runs the application; the mutex only
// guards against a second application object made on another thread.
std::mutex gLock;
std::unique_ptr<RosterServer> gServer;


std::string
executable_path()
{
	char path[PATH_MAX];
	const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return std::string();
	return std::string(path, size_t(length));
}


std::string
program_name()
{
	const std::string path = executable_path();
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}


// Nothing of the application exists yet, and no other thread has been
// started: the process ends here, without running destructors.
[[noreturn]] void
end_before_the_application(int status)
{
	std::fflush(nullptr);
	std::_Exit(status);
}


void
release_hook(BApplication*)
{
	RosterRegistration::Release();
}

}  // namespace


uint32
RosterRegistration::LaunchFlags()
{
	const std::string path = executable_path();
	BAppFileInfo info;
	uint32 flags = 0;
	if (path.empty() || info.SetTo(path.c_str()) != B_OK || info.GetAppFlags(&flags) != B_OK)
		return B_MULTIPLE_LAUNCH;
	return flags;
}


void
RosterRegistration::Claim(const char* signature, const BMessenger& application)
{
	static std::once_flag hookAdded;
	std::call_once(hookAdded, [] { add_app_hooks(nullptr, &release_hook); });

	std::lock_guard<std::mutex> guard(gLock);
	if (gServer)
		return;

	auto server = std::make_unique<RosterServer>();
	const status_t status = server->Register(signature);
	const uint32 launch = status != B_OK ? LaunchFlags() & B_LAUNCH_MASK : 0;
	const bool single = launch == B_SINGLE_LAUNCH || launch == B_EXCLUSIVE_LAUNCH;
	if (status == B_ALREADY_RUNNING) {
		if (single) {
			write_stderr_linef(LinePriority::kNotice, "%s: %s is already running",
				program_name().c_str(), signature);
			end_before_the_application(0);
		}
		// Multiple launch: the running instance keeps the signature.
		return;
	}
	if (status != B_OK) {
		// Unregistered, a single-launch program could not tell that another
		// instance runs, nor could the tools that must not work under one.
		write_stderr_linef(single ? LinePriority::kError : LinePriority::kWarning,
			"%s: cannot register %s with the user's roster (%s); %s", program_name().c_str(),
			signature, std::strerror(status),
			single ? "not starting, as another instance could not be told apart"
				   : "other programs cannot reach it");
		if (single)
			end_before_the_application(1);
		return;
	}

	BMessenger target = application;
	const std::string registered = signature;
	server->Start([target, registered](const char* data, size_t size,
					  const std::shared_ptr<reply_waiter>& waiter) -> status_t {
		BMessage message;
		if (message.Unflatten(data, ssize_t(size)) != B_OK)
			return B_BAD_DATA;
		// Queued without waiting: the application's queue has no fixed
		// capacity, and this thread never blocks on a looper.
		if (!waiter)
			return target.SendMessage(&message, (BHandler*)nullptr, 0);
		std::shared_ptr<looper_state> state = app_state_for_signature(registered.c_str());
		if (!state)
			return B_BAD_PORT_ID;
		queued_message entry;
		entry.message = std::make_unique<BMessage>(message);
		ReplyTargets::Await(*entry.message, waiter);
		return enqueue_message(*state, std::move(entry));
	});
	gServer = std::move(server);
}


void
RosterRegistration::Release()
{
	std::unique_ptr<RosterServer> server;
	{
		std::lock_guard<std::mutex> guard(gLock);
		server = std::move(gServer);
	}
	if (server)
		server->Unregister();
}

}  // namespace BPrivate
