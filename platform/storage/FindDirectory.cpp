/*
 * Works out the user's settings directory from environment variables, with the password database
 * as the last source for the home, and creates it on request. The chosen text goes through the
 * caller's BPath first, and creation works on what that gives back. Nothing is cached, so a
 * changed environment counts at the next call.
 */
#include <FindDirectory.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <Path.h>

#include "PrivateErrno.h"

namespace {

bool
IsAbsolute(const char* path)
{
	return path != nullptr && path[0] == '/';
}

status_t
HomeDirectory(std::string* home)
{
	const char* fromEnvironment = std::getenv("HOME");
	if (IsAbsolute(fromEnvironment)) {
		*home = fromEnvironment;
		return B_OK;
	}
	long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
	std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
	passwd entry;
	passwd* found = nullptr;
	// The strings of `entry` lie in `buffer`, so pw_dir must be copied before this returns. An
	// unknown user is no error here: the result is 0 with `found` null.
	int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
	if (error != 0)
		return BPrivate::status_from_errno(error);
	if (found == nullptr || !IsAbsolute(found->pw_dir))
		return B_ENTRY_NOT_FOUND;
	*home = found->pw_dir;
	return B_OK;
}

// mkdir -p, owner-only for every directory it makes.
status_t
CreateDirectories(const std::string& path)
{
	// Where the directory is there already, as at nearly every start, one
	// look does instead of a mkdir per component.
	struct stat info;
	if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
		return B_OK;
	// Starts at 1 to skip the root slash: "/a/b" makes "/a", then, at npos, "/a/b".
	for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
		std::string prefix = path.substr(0, slash);
		// EEXIST also comes for a non-directory; the final stat catches that.
		if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
			return BPrivate::status_from_errno(errno);
		if (slash == std::string::npos)
			break;
	}
	if (stat(path.c_str(), &info) != 0)
		return BPrivate::status_from_errno(errno);
	return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}

}

status_t
find_directory(directory_which which, BPath* path, bool createIt, BVolume*)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	// Early failures thus leave no old path; a failed creation leaves the new one set.
	path->Unset();
	if (which != B_USER_SETTINGS_DIRECTORY)
		return B_BAD_VALUE;

	std::string directory;
	const char* configHome = std::getenv("XDG_CONFIG_HOME");
	if (IsAbsolute(configHome)) {
		directory = configHome;
	} else {
		status_t status = HomeDirectory(&directory);
		if (status != B_OK)
			return status;
		directory += "/.config";
	}

	status_t status = path->SetTo(directory.c_str());
	if (status != B_OK)
		return status;
	if (createIt)
		return CreateDirectories(path->Path());
	return B_OK;
}
