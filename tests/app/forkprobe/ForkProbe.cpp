// Preloaded into the program by ProgramEndingTest: at the program's first
// call of mallopt (main makes one, after its signal set-up, before any thread
// starts), forks a child as a library that starts a helper program would.
// The child writes the "SigBlk:" line of its /proc/self/status, the signals
// a program it execs would start with blocked, to standard error and ends.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

void
WriteBlockedSignals()
{
	char status[8192];
	const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
	if (file < 0)
		return;
	const ssize_t length = read(file, status, sizeof status - 1);
	close(file);
	if (length <= 0)
		return;
	status[length] = '\0';
	const char* line = strstr(status, "SigBlk:");
	if (line == nullptr)
		return;
	const char* end = strchr(line, '\n');
	const size_t size = end != nullptr ? size_t(end - line + 1) : strlen(line);
	static const char kPrefix[] = "fork probe: ";
	[[maybe_unused]] ssize_t written = write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
	written = write(STDERR_FILENO, line, size);
}

}  // namespace

extern "C" int
mallopt(int parameter, int value)
{
	static bool probed = false;
	if (!probed) {
		probed = true;
		const pid_t child = fork();
		if (child == 0) {
			WriteBlockedSignals();
			_exit(0);
		}
		if (child > 0)
			waitpid(child, nullptr, 0);
	}
	using Mallopt = int (*)(int, int);
	const auto next = reinterpret_cast<Mallopt>(dlsym(RTLD_NEXT, "mallopt"));
	return next != nullptr ? next(parameter, value) : 0;
}
