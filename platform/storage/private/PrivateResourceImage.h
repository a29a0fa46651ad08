// The resource image: typed, numbered, named blobs in one little-endian
// block (layout in docs/resources.md). Platform-internal: BResources reads
// images with it and the resource compiler writes them.
#ifndef PRIVATE_RESOURCE_IMAGE_H
#define PRIVATE_RESOURCE_IMAGE_H

#include <string>
#include <vector>

#include <SupportDefs.h>

namespace BPrivate {

class ResourceImage {
public:
	static constexpr size_t kHeaderSize = 32;
	static constexpr size_t kEntrySize = 24;
	static constexpr size_t kLengthField = 16;
	static constexpr uint16 kFormatVersion = 1;
	// No image of ours comes near this; it bounds what a damaged file can
	// make a reader allocate.
	static constexpr size_t kMaxImageSize = 16 * 1024 * 1024;

	// A resource as stored in a parsed image; `data` points into the image.
	struct Entry {
		type_code type;
		int32 id;
		std::string name;
		const uint8* data;
		size_t size;
	};

	// A resource to be written into a new image.
	struct Resource {
		type_code type;
		int32 id;
		std::string name;
		std::vector<uint8> data;
	};

	ResourceImage() = default;
	ResourceImage(const ResourceImage&) = delete;
	ResourceImage& operator=(const ResourceImage&) = delete;

	// Takes the whole image. Anything inconsistent (length, checksum, an
	// entry reaching outside the image, two entries of one type and id)
	// gives B_BAD_DATA and leaves the object empty; a block that is not an
	// image at all gives B_BAD_TYPE.
	status_t SetTo(std::vector<uint8> bytes);
	void Unset();

	size_t CountEntries() const { return fEntries.size(); }
	const Entry* EntryAt(size_t index) const;
	const Entry* Find(type_code type, int32 id) const;
	const Entry* Find(type_code type, const char* name) const;

	static bool HasMagic(const uint8* bytes, size_t size);

	// B_BAD_VALUE for a name holding a NUL, two resources of one type and
	// id, or an image that would exceed kMaxImageSize.
	static status_t Build(const std::vector<Resource>& resources, std::vector<uint8>* image);

	// CRC-32 as used by zlib and PNG.
	static uint32 Checksum(const uint8* data, size_t size);

private:
	std::vector<uint8> fBytes;
	std::vector<Entry> fEntries;
};

}  // namespace BPrivate

#endif
