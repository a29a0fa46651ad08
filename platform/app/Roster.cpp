/*
 * Answers roster queries by looking first for an application object in this process and then
 * asking RosterClient about other processes. Only the local case fills in app_info here, from the
 * looper state and /proc/self/exe.
 */
#include <Roster.h>

#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "PrivateApplication.h"
#include "PrivateLooperState.h"
#include "PrivateRosterClient.h"

namespace {

const BRoster gRoster;

}  // namespace

const BRoster* be_roster = &gRoster;

app_info::app_info() : thread(-1), team(-1), port(-1), flags(0), signature()
{
}

BRoster::BRoster()
{
}

BRoster::~BRoster()
{
}

status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == nullptr || info == nullptr)
		return B_BAD_VALUE;
	std::string registered;
	std::shared_ptr<looper_state> state = BPrivate::app_state_for_signature(signature, &registered);
	if (!state)
		return BPrivate::RosterClient::GetAppInfo(signature, info);

	char path[PATH_MAX];
	// readlink adds no NUL, so one byte is held back for it.
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length < 0)
		return B_ENTRY_NOT_FOUND;
	path[length] = '\0';

	*info = app_info();
	{
		// The looper's thread and running flag change under this mutex; a loop that is not running
		// is reported as thread -1.
		std::lock_guard<std::mutex> guard(state->mutex);
		info->thread = state->running ? state->thread : -1;
	}
	info->team = (team_id)getpid();
	info->ref = entry_ref(path);
	// Copies the signature as the application registered it, whose case may differ from the
	// caller's, cut to 255 bytes if longer.
	strncpy(info->signature, registered.c_str(), B_MIME_TYPE_LENGTH - 1);
	info->signature[B_MIME_TYPE_LENGTH - 1] = '\0';
	return B_OK;
}

bool
BRoster::IsRunning(const char* signature) const
{
	return BPrivate::app_state_for_signature(signature) != nullptr
		|| BPrivate::RosterClient::IsRunning(signature);
}
