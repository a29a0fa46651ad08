#include "PrivateRosterAddress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <pwd.h>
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


// The name's bytes outside [A-Za-z0-9._-] become '_'; a name longer than
// maxLength is cut short and ended by a hash of the whole, so it stays
// distinct.
std::string
safe_name(const std::string& text, size_t maxLength)
{
	std::string name;
	for (char byte : text) {
		const bool allowed = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
			|| (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
		name += allowed ? byte : '_';
	}
	if (name.size() > maxLength) {
		char hash[20];
		std::snprintf(hash, sizeof(hash), "-%016llx", static_cast<unsigned long long>(fnv1a(text)));
		name.resize(maxLength - std::strlen(hash));
		name += hash;
	}
	return name;
}


// The user's home: $HOME when it is an absolute path to a directory of this
// user's, else the password database's. A $HOME kept from another user (su without
// a login) must not get directories of ours that would lock that user out.
std::string
home_directory()
{
	const char* home = ::getenv("HOME");
	struct stat info;
	if (is_absolute(home) && ::stat(home, &info) == 0 && S_ISDIR(info.st_mode)
		&& info.st_uid == ::geteuid())
		return home;
	struct passwd entry;
	struct passwd* found = nullptr;
	char buffer[4096];
	if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof(buffer), &found) != 0 || found == nullptr
		|| !is_absolute(found->pw_dir))
		return std::string();
	return found->pw_dir;
}


// mkdir never follows a symbolic link planted at the path: it fails with
// EEXIST, and Verify then refuses the link.
status_t
make_directory(const std::string& path)
{
	if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return status_from_errno(errno);
	return B_OK;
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
	if (runtime_directory_is_usable(runtime)) {
		const std::string path = std::string(runtime) + "/zephly";
		status_t status = make_directory(path);
		if (status == B_OK)
			status = Verify(path);
		if (status == B_OK)
			*directory = path;
		return status;
	}
	return HomeDirectory(directory);
}


status_t
RosterAddress::HomeDirectory(std::string* directory)
{
	const std::string home = home_directory();
	if (home.empty())
		return B_ENTRY_NOT_FOUND;
	char host[HOST_NAME_MAX + 1] = {};
	if (::gethostname(host, sizeof(host) - 1) != 0)
		return status_from_errno(errno);
	// The short name: a socket's whole path must fit into sun_path.
	std::string machine(host);
	machine = machine.substr(0, machine.find('.'));

	// ~/.cache may be shared with other programs and is only made when
	// missing; the two levels below it are ours alone and checked.
	const std::string cache = home + "/.cache";
	const std::string base = cache + "/zephly";
	const std::string path = base + "/roster-" + safe_name(machine, kMaxHostLength);
	status_t status = make_directory(cache);
	if (status == B_OK)
		status = make_directory(base);
	if (status == B_OK)
		status = Verify(base);
	if (status == B_OK)
		status = make_directory(path);
	if (status == B_OK)
		status = Verify(path);
	if (status == B_OK)
		*directory = path;
	return status;
}


std::string
RosterAddress::SocketName(const char* signature)
{
	if (signature == nullptr || signature[0] == '\0')
		return std::string();

	std::string lowered;
	for (const char* c = signature; *c != '\0'; c++)
		lowered += (*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c;
	return safe_name(lowered, kMaxNameLength);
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
