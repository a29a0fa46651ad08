// Finds the resource image in a file: either the file is a bare image, or it
// is an ELF executable carrying the image in its ".zephly_rsrc" section.
// Platform-internal: used by BResources.
#ifndef PRIVATE_RESOURCE_LOCATOR_H
#define PRIVATE_RESOURCE_LOCATOR_H

#include <vector>

#include <SupportDefs.h>

namespace BPrivate {

class ResourceLocator {
public:
	// Random access to the bytes of one file.
	class Reader {
	public:
		virtual ~Reader() = default;
		// Reads exactly `size` bytes at `offset`; B_BAD_DATA when the file
		// ends first, B_IO_ERROR when reading fails.
		virtual status_t ReadAt(uint64 offset, void* buffer, size_t size) = 0;
		virtual status_t GetSize(uint64* size) = 0;
	};

	static constexpr const char* kSectionName = ".zephly_rsrc";

	// B_OK with the raw image bytes (not yet checked: ResourceImage does
	// that; padding after an image in a section is cut off); B_BAD_TYPE for a file that is neither an image nor a
	// little-endian ELF file; B_NAME_NOT_FOUND for an ELF file without the
	// section; B_BAD_DATA for damaged ELF headers. Nothing outside the file
	// is ever read, and no more than ResourceImage::kMaxImageSize is taken.
	static status_t ReadImage(Reader& reader, std::vector<uint8>* image);
};

}  // namespace BPrivate

#endif
