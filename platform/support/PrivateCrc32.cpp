/*
 * Computes a CRC-32 one byte at a time from a table built at compile time.
 */
#include "PrivateCrc32.h"

#include <array>

namespace BPrivate {

namespace {

constexpr std::array<uint32, 256>
MakeTable()
{
	std::array<uint32, 256> table{};
	for (uint32 i = 0; i < 256; i++) {
		uint32 value = i;
		// Each round shifts out one low bit. Entry 128 reaches 1 after seven shifts, and the
		// eighth makes it 0xEDB88320.
		for (int bit = 0; bit < 8; bit++)
			value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
		table[i] = value;
	}
	return table;
}

constexpr std::array<uint32, 256> kTable = MakeTable();

}

uint32
crc32(const void* data, size_t size)
{
	const uint8* bytes = static_cast<const uint8*>(data);
	uint32 crc = 0xFFFFFFFFu;
	for (size_t i = 0; i < size; i++)
		crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
	return crc ^ 0xFFFFFFFFu;
}

}
