/*
 * Reads two system clocks as whole microseconds, giving 0 if a clock cannot be read.
 */
#include "PrivateMonotonicTime.h"

#include <ctime>

namespace BPrivate {

namespace {

bigtime_t
microseconds_of(clockid_t clock)
{
	timespec now;
	if (clock_gettime(clock, &now) != 0)
		return 0;
	// Widened before multiplying; 2 s and 1999 ns give 2000001.
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

bigtime_t
monotonic_time()
{
	return microseconds_of(CLOCK_MONOTONIC);
}

bigtime_t
boot_time()
{
	return microseconds_of(CLOCK_BOOTTIME);
}

}  // namespace BPrivate
