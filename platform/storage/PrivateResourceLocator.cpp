/*
 * Classifies a file by its first 16 bytes: one opening with the image magic is read whole, one
 * opening with the ELF magic goes through read_elf_section, and the rest is refused. The ELF path
 * reads the header, section 0, the full section table and the name table in turn, each step giving
 * the position of the next, and then the wanted section. Offsets and sizes found in the file are
 * checked against its size before a read relies on them. The caller's vector is assigned only on
 * success, and reader errors are passed on unchanged.
 */
#include "PrivateResourceLocator.h"

#include <cstring>

#include "PrivateResourceImage.h"

namespace BPrivate {

namespace {

constexpr uint8 kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr uint8 kElfClass32 = 1;
constexpr uint8 kElfClass64 = 2;
constexpr uint8 kElfLittleEndian = 1;
// Sections of this type occupy no space in the file, so their offset and size describe nothing
// that could be read.
constexpr uint32 kSectionTypeNoBits = 8;
constexpr uint16 kExtendedIndex = 0xFFFF;
// Bounds for the tables a damaged header could claim.
constexpr uint64 kMaxSections = 1 << 18;
constexpr uint64 kMaxNameTableSize = 16 * 1024 * 1024;
// Matters when entries are large: at an entry size of 65535 it stops the table at 1024 sections,
// long before kMaxSections does.
constexpr uint64 kMaxSectionTableSize = 64 * 1024 * 1024;

uint64
read_le(const uint8* p, int bytes)
{
	// Starts at the most significant byte: for the bytes 0x34 0x12 the value goes from 0x12 to
	// 0x1234. Up to eight bytes fit.
	uint64 value = 0;
	for (int i = bytes - 1; i >= 0; i--)
		value = (value << 8) | p[i];
	return value;
}

// Where the fields of the headers sit in the two ELF classes.
struct ElfLayout {
	size_t headerSize;
	size_t sectionOffsetField;
	// Width of the offset and size fields; the name, type and link fields are four bytes in both
	// classes.
	int addressBytes;
	size_t sectionEntrySizeField;
	size_t sectionCountField;
	size_t nameIndexField;
	// A file may declare larger entries. They are stepped over by the declared size, while
	// parse_section reads only within this minimum.
	size_t minSectionEntrySize;
	size_t sectionFileOffsetField;
	size_t sectionSizeField;
	size_t sectionLinkField;
};

// The values go by position, so a change to the member order of ElfLayout has to be repeated in
// both tables.
constexpr ElfLayout kElf32 = {52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 16, 20, 24};
constexpr ElfLayout kElf64 = {64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 24, 32, 40};

struct Section {
	uint32 nameOffset;
	uint32 type;
	uint64 fileOffset;
	uint64 size;
	uint32 link;
};

Section
parse_section(const uint8* raw, const ElfLayout& layout)
{
	Section section;
	section.nameOffset = static_cast<uint32>(read_le(raw, 4));
	section.type = static_cast<uint32>(read_le(raw + 4, 4));
	section.fileOffset = read_le(raw + layout.sectionFileOffsetField, layout.addressBytes);
	section.size = read_le(raw + layout.sectionSizeField, layout.addressBytes);
	section.link = static_cast<uint32>(read_le(raw + layout.sectionLinkField, 4));
	return section;
}

bool
fits(uint64 offset, uint64 size, uint64 fileSize)
{
	// Subtracting instead of adding avoids wraparound with huge 64-bit values. For a 100-byte
	// file, offset 60 with size 40 fits and size 41 does not.
	return offset <= fileSize && size <= fileSize - offset;
}

status_t
read_elf_section(ResourceLocator::Reader& reader, uint64 fileSize, const uint8* ident,
	std::vector<uint8>* image)
{
	if (ident[5] != kElfLittleEndian || (ident[4] != kElfClass32 && ident[4] != kElfClass64))
		return B_BAD_TYPE;
	const ElfLayout& layout = ident[4] == kElfClass64 ? kElf64 : kElf32;
	if (fileSize < layout.headerSize)
		return B_BAD_DATA;
	uint8 header[64];
	status_t status = reader.ReadAt(0, header, layout.headerSize);
	if (status != B_OK)
		return status;

	const uint64 tableOffset = read_le(header + layout.sectionOffsetField, layout.addressBytes);
	const uint64 entrySize = read_le(header + layout.sectionEntrySizeField, 2);
	uint64 count = read_le(header + layout.sectionCountField, 2);
	uint64 nameIndex = read_le(header + layout.nameIndexField, 2);
	// In ELF a zero offset means there is no section table, so this is a file without resources,
	// not a damaged one.
	if (tableOffset == 0)
		return B_NAME_NOT_FOUND;
	// The minimum keeps parse_section inside the buffer, and the fit test covers the one entry
	// read next.
	if (entrySize < layout.minSectionEntrySize || !fits(tableOffset, entrySize, fileSize))
		return B_BAD_DATA;

	// Section 0 holds the real count and name-table index when they do not
	// fit the header's 16-bit fields.
	std::vector<uint8> raw(entrySize);
	status = reader.ReadAt(tableOffset, raw.data(), raw.size());
	if (status != B_OK)
		return status;
	const Section first = parse_section(raw.data(), layout);
	// A file with 70000 sections, for example, has 0 in the header and 70000 in the size field of
	// section 0.
	if (count == 0)
		count = first.size;
	if (nameIndex == kExtendedIndex)
		nameIndex = first.link;
	// count is capped before it is multiplied; with a 16-bit entrySize the product stays below
	// 2^34 and cannot wrap. The nameIndex test keeps the names entry inside the table read below.
	if (count == 0 || count > kMaxSections || nameIndex >= count
		|| count * entrySize > kMaxSectionTableSize
		|| !fits(tableOffset, count * entrySize, fileSize))
		return B_BAD_DATA;

	raw.resize(count * entrySize);
	status = reader.ReadAt(tableOffset, raw.data(), raw.size());
	if (status != B_OK)
		return status;

	const Section names = parse_section(raw.data() + nameIndex * entrySize, layout);
	if (names.type == kSectionTypeNoBits || names.size > kMaxNameTableSize
		|| !fits(names.fileOffset, names.size, fileSize))
		return B_BAD_DATA;
	std::vector<char> nameTable(names.size);
	status = reader.ReadAt(names.fileOffset, nameTable.data(), nameTable.size());
	if (status != B_OK)
		return status;

	// Counts the terminating NUL, so a longer name that merely starts with the wanted one does not
	// match.
	const size_t wantedLength = std::strlen(ResourceLocator::kSectionName) + 1;
	for (uint64 i = 0; i < count; i++) {
		const Section section = parse_section(raw.data() + i * entrySize, layout);
		// The offset test comes first because the subtraction would otherwise wrap. A section with
		// a bad name offset is skipped and does not fail the file.
		if (section.nameOffset >= nameTable.size()
			|| nameTable.size() - section.nameOffset < wantedLength
			|| std::memcmp(nameTable.data() + section.nameOffset, ResourceLocator::kSectionName,
				   wantedLength)
				!= 0)
			continue;
		// The first section with the right name decides; if it is unusable, the search does not go
		// on to a later one.
		if (section.type == kSectionTypeNoBits || section.size > ResourceImage::kMaxImageSize
			|| !fits(section.fileOffset, section.size, fileSize))
			return B_BAD_DATA;
		std::vector<uint8> bytes(section.size);
		status = reader.ReadAt(section.fileOffset, bytes.data(), bytes.size());
		if (status != B_OK)
			return status;
		// A compiler may pad the section (sanitizers add room after
		// globals); the image states its own length.
		if (bytes.size() >= ResourceImage::kHeaderSize
			&& ResourceImage::HasMagic(bytes.data(), bytes.size())) {
			// A 128-byte section stating length 96 is cut to 96. A stated length beyond the
			// section is left alone, and ResourceImage::SetTo then refuses the mismatch.
			const uint64 length = read_le(bytes.data() + ResourceImage::kLengthField, 4);
			if (length <= bytes.size())
				bytes.resize(length);
		}
		*image = std::move(bytes);
		return B_OK;
	}
	return B_NAME_NOT_FOUND;
}

}  // namespace

status_t
ResourceLocator::ReadImage(Reader& reader, std::vector<uint8>* image)
{
	if (image == nullptr)
		return B_BAD_VALUE;
	uint64 fileSize = 0;
	status_t status = reader.GetSize(&fileSize);
	if (status != B_OK)
		return status;

	uint8 ident[16] = {};
	// A file shorter than 16 bytes is read only to its end, so it can be classified instead of
	// failing as a short read.
	const size_t identSize = fileSize < sizeof(ident) ? static_cast<size_t>(fileSize)
													  : sizeof(ident);
	status = reader.ReadAt(0, ident, identSize);
	if (status != B_OK)
		return status;

	if (ResourceImage::HasMagic(ident, identSize)) {
		// Checked before the buffer is allocated, since the size comes straight from the file.
		if (fileSize > ResourceImage::kMaxImageSize)
			return B_BAD_DATA;
		std::vector<uint8> bytes(fileSize);
		status = reader.ReadAt(0, bytes.data(), bytes.size());
		if (status != B_OK)
			return status;
		*image = std::move(bytes);
		return B_OK;
	}
	if (identSize == sizeof(ident) && std::memcmp(ident, kElfMagic, sizeof(kElfMagic)) == 0)
		return read_elf_section(reader, fileSize, ident, image);
	return B_BAD_TYPE;
}

}  // namespace BPrivate
