// Platform-internal: reads an application's identity from its executable.
#ifndef PRIVATE_APPLICATION_IDENTITY_H
#define PRIVATE_APPLICATION_IDENTITY_H

#include <string>

#include <ApplicationIdentity.h>

namespace BPrivate {

// The identity of the executable at path; a file without resources gives
// its file name for both names and no icons.
ApplicationIdentity application_identity(const std::string& path);

}  // namespace BPrivate

#endif
