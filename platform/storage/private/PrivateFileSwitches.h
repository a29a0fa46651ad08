// Platform-internal switches of BFile, for tests and benchmarks only; the
// application never sets them.
#ifndef PRIVATE_FILE_SWITCHES_H
#define PRIVATE_FILE_SWITCHES_H

#include <SupportDefs.h>

namespace BPrivate {

// While set to an error, every BFile::Reserve fails with it and allocates
// nothing. B_OK (the default) restores normal behaviour.
void set_file_reserve_failure(status_t error);
// The failure set above, which the storage kit's other reservations follow
// too.
status_t file_reserve_failure();

// While false, BFile::Sync returns B_OK without syncing (default true).
void set_file_sync_enabled(bool enabled);
// The switch above, which the storage kit's other syncs follow too.
bool file_sync_enabled();

}

#endif
