// Preloaded into the program by ProgramTest: tells on standard error when a
// library's exit-time destructors run, which the program's end skips.
#include <unistd.h>

namespace {

struct ExitCanary {
	~ExitCanary()
	{
		static const char kText[] = "exit-time destructors ran\n";
		[[maybe_unused]] ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
	}
};

ExitCanary canary;

}  // namespace
