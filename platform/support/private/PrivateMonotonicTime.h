// Platform-internal: the system's monotonic clocks, read directly.
#ifndef PRIVATE_MONOTONIC_TIME_H
#define PRIVATE_MONOTONIC_TIME_H

#include <SupportDefs.h>

namespace BPrivate {

// CLOCK_MONOTONIC in microseconds. The kernel's default clock tells this
// time; the network kit reads it directly, because its time limits bound
// waits in the system (poll on a socket) that a test clock cannot end.
bigtime_t monotonic_time();

// CLOCK_BOOTTIME in microseconds: monotonic, and it goes on during a suspend.
bigtime_t boot_time();

}  // namespace BPrivate

#endif
