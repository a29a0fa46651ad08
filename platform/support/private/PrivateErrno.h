// Platform-internal (not for application code): turns a POSIX errno value
// into the platform's status code, the one map every kit uses.
#ifndef _PRIVATE_ERRNO_H
#define _PRIVATE_ERRNO_H

#include <SupportDefs.h>

namespace BPrivate {

status_t status_from_errno(int error);

}

#endif
