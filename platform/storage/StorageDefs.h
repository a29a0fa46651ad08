// Limits and open modes of the storage kit.
#ifndef STORAGE_DEFS_H
#define STORAGE_DEFS_H

#include <SupportDefs.h>

#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 4096

// Open modes of BFile; one access mode, plus any of the flags.
enum {
	B_READ_ONLY = 0x0000,
	B_WRITE_ONLY = 0x0001,
	B_READ_WRITE = 0x0002,
	B_CREATE_FILE = 0x0200,
	B_ERASE_FILE = 0x0400,
	B_FAIL_IF_EXISTS = 0x0800,
	B_OPEN_AT_END = 0x1000,
};

#endif
