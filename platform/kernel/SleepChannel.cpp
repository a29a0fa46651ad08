#include <KernelClock.h>

#include <unistd.h>

#include <cstdint>

namespace BPrivate {

SleepChannel::~SleepChannel()
{
	if (wakeFd >= 0)
		close(wakeFd);
	if (timerFd >= 0)
		close(timerFd);
}

void
SleepChannel::Wake()
{
	woken = true;
	condition.notify_all();
	if (wakeFd >= 0) {
		uint64_t one = 1;
		// A full counter (never reached) still leaves the descriptor readable.
		ssize_t written = write(wakeFd, &one, sizeof(one));
		(void)written;
	}
}

}  // namespace BPrivate
