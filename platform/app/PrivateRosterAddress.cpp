#include "PrivateRosterAddress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "PrivateErrno.h"
#include "PrivateRosterSocket.h"

namespace BPrivate {

namespace {

bool
is_absolute(const char* path)
{
	return path != nullptr && path[0] == '/';
}


// $XDG_RUNTIME_DIR is only trusted when it is this user's and closed to
// others, as the base directory specification requires of it.
bool
runtime_directory_is_usable(const char* path)
{
	struct stat info;
	if (!is_absolute(path) || ::lstat(path, &info) != 0)
		return false;
	return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
		&& (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}


uint64
fnv1a(const std::string& text)
{
	uint64 hash = 14695981039346656037ull;
	for (char c : text) {
		hash ^= uint8(c);
		hash *= 1099511628211ull;
	}
	return hash;
}

}  // namespace


status_t
RosterAddress::Verify(const std::string& directory)
{
	struct stat info;
	if (::lstat(directory.c_str(), &info) != 0)
		return status_from_errno(errno);
	if (!S_ISDIR(info.st_mode))
		return B_NOT_A_DIRECTORY;
	if (info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700)
		return B_PERMISSION_DENIED;
	return B_OK;
}


status_t
RosterAddress::Directory(std::string* directory)
{
	const char* runtime = ::getenv("XDG_RUNTIME_DIR");
	std::string path;
	if (runtime_directory_is_usable(runtime)) {
		path = runtime;
		path += "/zephly";
	} else {
		const char* temporary = ::getenv("TMPDIR");
		path = is_absolute(temporary) ? temporary : "/tmp";
		path += "/zephly-" + std::to_string(::geteuid());
	}

	// mkdir never follows a symbolic link planted at the path: it fails
	// with EEXIST, and the lstat in Verify then refuses the link.
	if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return status_from_errno(errno);
	status_t status = Verify(path);
	if (status != B_OK)
		return status;
	*directory = path;
	return B_OK;
}


std::string
RosterAddress::SocketName(const char* signature)
{
	if (signature == nullptr || signature[0] == '\0')
		return std::string();

	std::string lowered;
	for (const char* c = signature; *c != '\0'; c++)
		lowered += (*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c;

	std::string name;
	for (char byte : lowered) {
		const bool allowed = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
			|| byte == '.' || byte == '_' || byte == '-';
		name += allowed ? byte : '_';
	}
	if (name.size() > kMaxNameLength) {
		char hash[20];
		std::snprintf(hash, sizeof(hash), "-%016llx",
			static_cast<unsigned long long>(fnv1a(lowered)));
		name.resize(kMaxNameLength - std::strlen(hash));
		name += hash;
	}
	return name;
}


status_t
RosterAddress::SocketPath(const char* signature, std::string* path)
{
	const std::string name = SocketName(signature);
	if (name.empty())
		return B_BAD_VALUE;
	std::string directory;
	status_t status = Directory(&directory);
	if (status != B_OK)
		return status;
	std::string result = directory + "/" + name + ".sock";
	if (result.size() >= sizeof(((struct sockaddr_un*)nullptr)->sun_path))
		return B_NAME_TOO_LONG;
	*path = result;
	return B_OK;
}

}  // namespace BPrivate
