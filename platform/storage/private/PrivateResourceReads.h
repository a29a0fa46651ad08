// How often resources were read from files, for tests: the running
// executable's are read once per process and then shared. Platform-internal.
#ifndef PRIVATE_RESOURCE_READS_H
#define PRIVATE_RESOURCE_READS_H

#include <SupportDefs.h>

namespace BPrivate {

struct ResourceReads {
	// BResources set to a file that could be opened, whether read or shared.
	uint64 sets;
	// Resource images read from a file.
	uint64 reads;
};

ResourceReads resource_reads();

}  // namespace BPrivate

#endif
