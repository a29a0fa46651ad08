// Platform-internal (not for application code): turns a POSIX errno value
// into the platform's status code, the one map every kit uses.
#ifndef PRIVATE_ERRNO_H
#define PRIVATE_ERRNO_H

#include <SupportDefs.h>

namespace BPrivate {

status_t status_from_errno(int error);

}

#endif
