// Platform-internal (not for application code): the CRC-32 of IEEE 802.3
// (reflected polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF),
// the same value zlib's crc32() gives.
#ifndef PRIVATE_CRC32_H
#define PRIVATE_CRC32_H

#include <SupportDefs.h>

namespace BPrivate {

uint32 crc32(const void* data, size_t size);

}

#endif
