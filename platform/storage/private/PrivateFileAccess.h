// What the storage kit's other classes need of a BFile beyond its public
// interface. Platform-internal.
#ifndef PRIVATE_FILE_ACCESS_H
#define PRIVATE_FILE_ACCESS_H

#include <File.h>

namespace BPrivate {

class FileAccess {
public:
	// The open file's descriptor, still the BFile's own; -1 when none is open.
	static int Descriptor(const BFile& file) { return file.fDescriptor; }
};

}  // namespace BPrivate

#endif
