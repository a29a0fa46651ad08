// Loaded by ThreadTest with dlopen. Its constructor runs while dlopen holds
// the dynamic loader's lock: it writes a byte to the descriptor that
// ZEPHLY_STALL_ENTERED names, then waits for one on ZEPHLY_STALL_RELEASE.
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

int
descriptor(const char* name)
{
	const char* value = std::getenv(name);
	return value != nullptr ? std::atoi(value) : -1;
}

struct Stall {
	Stall()
	{
		const int entered = descriptor("ZEPHLY_STALL_ENTERED");
		const int release = descriptor("ZEPHLY_STALL_RELEASE");
		if (entered < 0 || release < 0)
			return;
		char byte = 'x';
		ssize_t done;
		do {
			done = write(entered, &byte, 1);
		} while (done < 0 && errno == EINTR);
		do {
			done = read(release, &byte, 1);
		} while (done < 0 && errno == EINTR);
	}
};

Stall stall;

}  // namespace
