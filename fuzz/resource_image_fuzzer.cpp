// Feeds arbitrary files to the resource reader: as a bare image and through
// the ELF section search. Nothing may read outside the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include <PrivateResourceImage.h>
#include <PrivateResourceLocator.h>

namespace {

// Borrows the fuzzer's input without copying it, so it must not outlive the call that supplied the
// bytes.
class MemoryReader : public BPrivate::ResourceLocator::Reader {
public:
	MemoryReader(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

	status_t ReadAt(uint64 offset, void* buffer, size_t size) override
	{
		// Subtracting avoids the wrap that offset + size could have. With fSize 10, a read of 4 at
		// offset 8 is refused because 4 > 2; a read of 2 there fits exactly.
		if (offset > fSize || size > fSize - offset)
			return B_BAD_DATA;
		// An empty input may come with a null pointer, which memcpy must not be given even for
		// zero bytes.
		if (size > 0)
			std::memcpy(buffer, fData + offset, size);
		return B_OK;
	}

	status_t GetSize(uint64* size) override
	{
		*size = fSize;
		return B_OK;
	}

private:
	const uint8_t* fData;
	size_t fSize;
};

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BPrivate::ResourceImage direct;
	direct.SetTo(std::vector<uint8>(data, data + size));

	MemoryReader reader(data, size);
	std::vector<uint8> bytes;
	if (BPrivate::ResourceLocator::ReadImage(reader, &bytes) == B_OK) {
		BPrivate::ResourceImage image;
		if (image.SetTo(std::move(bytes)) == B_OK) {
			for (size_t i = 0; i < image.CountEntries(); i++) {
				const BPrivate::ResourceImage::Entry* entry = image.EntryAt(i);
				// Volatile keeps the compiler from dropping the reads, whose sum nobody uses.
				volatile uint8 sum = 0;
				for (size_t j = 0; j < entry->size; j++)
					sum = static_cast<uint8>(sum + entry->data[j]);
				image.Find(entry->type, entry->name.c_str());
			}
		}
	}
	return 0;
}
