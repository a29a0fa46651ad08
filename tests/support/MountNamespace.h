// Runs a piece of a test in a child process inside new user and mount
// namespaces (root inside them), where it may mount a read-only bind or a
// tiny tmpfs without changing anything outside. The child reports back
// through a pipe: an empty text means every check passed.
#ifndef MOUNT_NAMESPACE_H
#define MOUNT_NAMESPACE_H

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

struct NamespaceOutcome {
	bool ran = false;        // false: namespaces unavailable, see `text`
	std::string text;        // failures reported by the body, or why it did not run
};

namespace mount_namespace_detail {

inline bool WriteProcFile(const char* path, const std::string& text)
{
	int fd = open(path, O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
	close(fd);
	return ok;
}

inline void Send(int fd, char kind, const std::string& text)
{
	std::string message = kind + text;
	size_t done = 0;
	while (done < message.size()) {
		ssize_t put = write(fd, message.data() + done, message.size() - done);
		if (put <= 0)
			break;
		done += static_cast<size_t>(put);
	}
}

}

// `body` returns "" when its checks passed, else a description of what failed.
inline NamespaceOutcome RunInMountNamespace(const std::function<std::string()>& body)
{
	using namespace mount_namespace_detail;
	NamespaceOutcome outcome;
	int channel[2];
	if (pipe(channel) != 0) {
		outcome.text = "pipe failed";
		return outcome;
	}
	fflush(stdout);
	pid_t child = fork();
	if (child < 0) {
		outcome.text = "fork failed";
		return outcome;
	}
	if (child == 0) {
		close(channel[0]);
		uid_t uid = getuid();
		gid_t gid = getgid();
		if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
			Send(channel[1], 'S', "unshare(CLONE_NEWUSER | CLONE_NEWNS) is not allowed here");
			_exit(0);
		}
		if (!WriteProcFile("/proc/self/setgroups", "deny")
			|| !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
			|| !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")
			|| mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
			Send(channel[1], 'S', "could not set up the user and mount namespaces");
			_exit(0);
		}
		std::string result = body();
		Send(channel[1], 'R', result);
		fflush(stdout);
		_exit(0);
	}
	close(channel[1]);
	std::string received;
	char buffer[512];
	ssize_t got;
	while ((got = read(channel[0], buffer, sizeof(buffer))) > 0)
		received.append(buffer, static_cast<size_t>(got));
	close(channel[0]);
	int status = 0;
	waitpid(child, &status, 0);
	if (received.empty()) {
		outcome.ran = true;
		outcome.text = "the child ended without a report";
		return outcome;
	}
	outcome.text = received.substr(1);
	// A body whose mount is refused reports "skip: ...".
	outcome.ran = received[0] == 'R' && outcome.text.rfind("skip: ", 0) != 0;
	return outcome;
}

// Mount helpers for bodies; each returns "" or "skip: <why>".
inline std::string BindReadOnly(const std::string& directory)
{
	if (mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0
		|| mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
		return "skip: a read-only bind mount is not allowed here";
	return "";
}

inline std::string MountTinyTmpfs(const std::string& directory, const char* size)
{
	std::string options = std::string("size=") + size + ",mode=0700";
	if (mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
		return "skip: mounting a tmpfs is not allowed here";
	return "";
}

#endif
