#include "PrivateNetwork.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct State {
	bool entered = false;
	std::string reason;
};

bool
write_file(const char* path, const std::string& text)
{
	const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
	return ::close(fd) == 0 && written;
}

std::string
failed(const char* what)
{
	return std::string(what) + ": " + std::strerror(errno);
}

bool
bring_loopback_up(std::string* reason)
{
	const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0) {
		*reason = failed("socket");
		return false;
	}
	struct ifreq request = {};
	std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
	bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
	if (up) {
		request.ifr_flags |= IFF_UP;
		up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
	}
	if (!up)
		*reason = failed("bringing loopback up");
	::close(fd);
	return up;
}

// The capabilities a new user namespace grants its creator would let the
// tests read files that their own user cannot: they are dropped again.
bool
drop_capabilities(std::string* reason)
{
	struct __user_cap_header_struct header = { _LINUX_CAPABILITY_VERSION_3, 0 };
	struct __user_cap_data_struct data[2] = {};
	if (::syscall(SYS_capset, &header, data) != 0) {
		*reason = failed("capset");
		return false;
	}
	return true;
}

State
enter()
{
	State state;
	const char* runner = std::getenv("ZEPHLY_NETNS");
	if (runner != nullptr && std::strcmp(runner, "1") == 0) {
		state.entered = true;
		return state;
	}
	// Root keeps its real identity (tests act as other users); everybody
	// else needs a user namespace to be allowed a network namespace.
	const uid_t uid = ::getuid();
	const gid_t gid = ::getgid();
	const bool asRoot = ::geteuid() == 0;
	if (::unshare(asRoot ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET) != 0) {
		state.reason = failed("unshare");
		return state;
	}
	if (!asRoot) {
		const std::string user = std::to_string(uid) + " " + std::to_string(uid) + " 1";
		const std::string group = std::to_string(gid) + " " + std::to_string(gid) + " 1";
		if (!write_file("/proc/self/setgroups", "deny")
			|| !write_file("/proc/self/uid_map", user)
			|| !write_file("/proc/self/gid_map", group)) {
			state.reason = failed("mapping the user into its namespace");
			return state;
		}
	}
	if (!bring_loopback_up(&state.reason))
		return state;
	if (!asRoot && !drop_capabilities(&state.reason))
		return state;
	state.entered = true;
	return state;
}

// Before main(), while the process has a single thread, as unshare needs.
const State kState = enter();

}	// namespace


bool
PrivateNetwork::Entered()
{
	return kState.entered;
}


const std::string&
PrivateNetwork::Reason()
{
	return kState.reason;
}
