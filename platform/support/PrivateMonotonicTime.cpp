#include "PrivateMonotonicTime.h"

#include <ctime>

namespace BPrivate {

bigtime_t
monotonic_time()
{
	timespec now;
	if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
		return 0;
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

}  // namespace BPrivate
