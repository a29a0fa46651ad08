/*
 * Parses and writes resource images as one flat block: a 32-byte header, a table of 24-byte
 * entries, NUL-terminated names, then data aligned to four bytes. SetTo checks the whole block
 * using local state and only then moves it into fBytes and publishes fEntries, so lookups work on
 * offsets already bounded. Entry data pointers aim into fBytes, so the two members have to be
 * replaced and cleared together. Build produces the same layout in a fixed order: sizes, table and
 * names, data, checksum.
 */
#include "PrivateResourceImage.h"

#include <PrivateCrc32.h>

#include <cstring>
#include <set>
#include <utility>

namespace BPrivate {

namespace {

constexpr uint8 kMagic[8] = {'Z', 'P', 'H', 'Y', 'R', 'S', 'R', 'C'};

uint16
read16(const uint8* p)
{
	return static_cast<uint16>(p[0] | (p[1] << 8));
}

uint32
read32(const uint8* p)
{
	// Each byte is widened before its shift; as a promoted int, a top byte of 0x80 or more would
	// be shifted into the sign bit.
	return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8)
		| (static_cast<uint32>(p[2]) << 16) | (static_cast<uint32>(p[3]) << 24);
}

void
write16(uint8* p, uint16 value)
{
	p[0] = static_cast<uint8>(value);
	p[1] = static_cast<uint8>(value >> 8);
}

void
write32(uint8* p, uint32 value)
{
	for (int i = 0; i < 4; i++)
		p[i] = static_cast<uint8>(value >> (8 * i));
}

size_t
align4(size_t value)
{
	// Rounds up to a multiple of four: 59 becomes 62, and clearing the low two bits gives 60; 60
	// stays 60.
	return (value + 3) & ~static_cast<size_t>(3);
}

}  // namespace

bool
ResourceImage::HasMagic(const uint8* bytes, size_t size)
{
	// The size test comes first so that memcmp does not read past a short or empty block.
	return size >= sizeof(kMagic) && std::memcmp(bytes, kMagic, sizeof(kMagic)) == 0;
}

uint32
ResourceImage::Checksum(const uint8* data, size_t size)
{
	return crc32(data, size);
}

status_t
ResourceImage::SetTo(std::vector<uint8> bytes)
{
	Unset();
	if (!HasMagic(bytes.data(), bytes.size()))
		return B_BAD_TYPE;
	const uint8* header = bytes.data();
	// Comes after the magic test, so a truncated image counts as damaged rather than foreign, and
	// before the field reads, which reach up to byte 31.
	if (bytes.size() < kHeaderSize || bytes.size() > kMaxImageSize)
		return B_BAD_DATA;
	const uint32 count = read32(header + 12);
	const uint32 length = read32(header + 16);
	if (read16(header + 8) != kFormatVersion || read16(header + 10) != kHeaderSize
		|| read32(header + 24) != kEntrySize || read32(header + 28) != 0 || length != bytes.size())
		return B_BAD_DATA;
	if (Checksum(header + kHeaderSize, length - kHeaderSize) != read32(header + 20))
		return B_BAD_DATA;
	// Bounds count before anything is reserved or read from the table: an 80-byte image has room
	// for (80 - 32) / 24 = 2 entries.
	if (count > (length - kHeaderSize) / kEntrySize)
		return B_BAD_DATA;

	// 64-bit arithmetic: offsets and sizes are 32-bit, so no sum overflows.
	const uint64 tableEnd = kHeaderSize + static_cast<uint64>(count) * kEntrySize;
	std::vector<Entry> entries;
	std::vector<size_t> dataOffsets;
	entries.reserve(count);
	dataOffsets.reserve(count);
	std::set<std::pair<type_code, int32>> seen;
	for (uint32 i = 0; i < count; i++) {
		const uint8* raw = header + kHeaderSize + static_cast<size_t>(i) * kEntrySize;
		const type_code type = read32(raw);
		const int32 id = static_cast<int32>(read32(raw + 4));
		const uint64 nameOffset = read32(raw + 8);
		const uint64 nameLength = read32(raw + 12);
		const uint64 dataOffset = read32(raw + 16);
		const uint64 dataSize = read32(raw + 20);
		// The extra byte is the terminating NUL. With one entry tableEnd is 56, so in a 60-byte
		// image a name at 56 may have length 3 (56 + 3 + 1 = 60) but not 4.
		if (nameOffset < tableEnd || nameOffset + nameLength + 1 > length)
			return B_BAD_DATA;
		const char* name = reinterpret_cast<const char*>(header + nameOffset);
		// Requires a NUL right after the name and none inside it, so c_str() yields the complete
		// name.
		if (name[nameLength] != '\0' || std::memchr(name, '\0', nameLength) != nullptr)
			return B_BAD_DATA;
		if (dataOffset < tableEnd || dataOffset + dataSize > length)
			return B_BAD_DATA;
		if (!seen.insert({type, id}).second)
			return B_BAD_DATA;
		entries.push_back(
			Entry{type, id, std::string(name, nameLength), nullptr, static_cast<size_t>(dataSize)});
		dataOffsets.push_back(static_cast<size_t>(dataOffset));
	}

	// Data pointers are formed only once the bytes are in their final place, from the offsets kept
	// aside in the loop.
	fBytes = std::move(bytes);
	for (size_t i = 0; i < entries.size(); i++)
		entries[i].data = fBytes.data() + dataOffsets[i];
	fEntries = std::move(entries);
	return B_OK;
}

void
ResourceImage::Unset()
{
	fEntries.clear();
	fBytes.clear();
}

const ResourceImage::Entry*
ResourceImage::EntryAt(size_t index) const
{
	return index < fEntries.size() ? &fEntries[index] : nullptr;
}

const ResourceImage::Entry*
ResourceImage::Find(type_code type, int32 id) const
{
	for (const Entry& entry : fEntries) {
		if (entry.type == type && entry.id == id)
			return &entry;
	}
	return nullptr;
}

const ResourceImage::Entry*
ResourceImage::Find(type_code type, const char* name) const
{
	if (name == nullptr)
		return nullptr;
	for (const Entry& entry : fEntries) {
		// Names need not be unique, so the first match in table order wins.
		if (entry.type == type && entry.name == name)
			return &entry;
	}
	return nullptr;
}

status_t
ResourceImage::Build(const std::vector<Resource>& resources, std::vector<uint8>* image)
{
	if (image == nullptr)
		return B_BAD_VALUE;
	std::set<std::pair<type_code, int32>> seen;
	uint64 length = kHeaderSize + static_cast<uint64>(resources.size()) * kEntrySize;
	for (const Resource& resource : resources) {
		if (resource.name.find('\0') != std::string::npos
			|| !seen.insert({resource.type, resource.id}).second)
			return B_BAD_VALUE;
		length += resource.name.size() + 1;
		if (length > kMaxImageSize)
			return B_BAD_VALUE;
	}
	// Needs its own pass because data starts after all the names. One resource named "ab" with 5
	// data bytes gives 32 + 24 + 3 = 59, aligned to 60, plus 5 = 65.
	for (const Resource& resource : resources) {
		length = align4(length) + resource.data.size();
		if (length > kMaxImageSize)
			return B_BAD_VALUE;
	}

	// The zero fill supplies the name terminators, the alignment padding and the zero field at
	// offset 28 that SetTo insists on.
	std::vector<uint8> bytes(static_cast<size_t>(length), 0);
	std::memcpy(bytes.data(), kMagic, sizeof(kMagic));
	write16(&bytes[8], kFormatVersion);
	write16(&bytes[10], kHeaderSize);
	write32(&bytes[12], static_cast<uint32>(resources.size()));
	write32(&bytes[16], static_cast<uint32>(length));
	write32(&bytes[24], kEntrySize);

	// Advances through the same steps as the length computation above; a change to one has to be
	// made in the other, or writes leave the buffer.
	size_t at = kHeaderSize + resources.size() * kEntrySize;
	for (size_t i = 0; i < resources.size(); i++) {
		uint8* raw = &bytes[kHeaderSize + i * kEntrySize];
		write32(raw, resources[i].type);
		write32(raw + 4, static_cast<uint32>(resources[i].id));
		write32(raw + 8, static_cast<uint32>(at));
		write32(raw + 12, static_cast<uint32>(resources[i].name.size()));
		std::memcpy(&bytes[at], resources[i].name.data(), resources[i].name.size());
		at += resources[i].name.size() + 1;
	}
	for (size_t i = 0; i < resources.size(); i++) {
		uint8* raw = &bytes[kHeaderSize + i * kEntrySize];
		at = align4(at);
		write32(raw + 16, static_cast<uint32>(at));
		write32(raw + 20, static_cast<uint32>(resources[i].data.size()));
		// A trailing empty resource can have its offset equal to the buffer size, where indexing
		// would be out of range.
		if (!resources[i].data.empty())
			std::memcpy(&bytes[at], resources[i].data.data(), resources[i].data.size());
		at += resources[i].data.size();
	}
	// Computed last because it covers the table, names and data; it sits in the header, outside
	// the range it sums.
	write32(&bytes[20], Checksum(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize));
	*image = std::move(bytes);
	return B_OK;
}

}  // namespace BPrivate
