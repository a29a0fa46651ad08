/*
 * Loads a file's resource image into memory once and answers every query from that copy. Both
 * SetTo forms drop the old state, check their arguments, wrap the file in a FileReader and call
 * load_image, which has ResourceLocator fetch the bytes and ResourceImage parse them. fImage is
 * set only when both succeed, and fStatus records the outcome. Queries test fImage rather than
 * fStatus, so on an unloaded object they report nothing found.
 */
#include "Resources.h"

#include <File.h>

#include "PrivateResourceImage.h"
#include "PrivateResourceLocator.h"

namespace {

using BPrivate::ResourceLocator;

// The resource locator's view of an open file.
class FileReader : public ResourceLocator::Reader {
public:
	// Keeps only a reference, so the BFile has to outlive the reader; in both SetTo forms it does.
	explicit FileReader(BFile& file) : fFile(file) {}

	status_t ReadAt(uint64 offset, void* buffer, size_t size) override
	{
		const status_t status = fFile.ReadAtExactly(static_cast<off_t>(offset), buffer, size);
		// The locator tells a file that ends early from one it cannot read.
		return status == B_OK || status == B_BAD_DATA ? status : B_IO_ERROR;
	}

	status_t GetSize(uint64* size) override
	{
		off_t fileSize = 0;
		const status_t status = fFile.GetSize(&fileSize);
		if (status != B_OK)
			return status;
		// A negative size would turn into a huge unsigned one in the cast below.
		if (fileSize < 0)
			return B_BAD_DATA;
		*size = static_cast<uint64>(fileSize);
		return B_OK;
	}

private:
	BFile& fFile;
};

status_t
load_image(ResourceLocator::Reader& reader, std::unique_ptr<BPrivate::ResourceImage>* loaded)
{
	std::vector<uint8> bytes;
	status_t status = ResourceLocator::ReadImage(reader, &bytes);
	if (status != B_OK)
		return status;
	auto image = std::make_unique<BPrivate::ResourceImage>();
	status = image->SetTo(std::move(bytes));
	// The locator has already recognised the file, so a parser refusal means damage. A named
	// section without the image magic would otherwise surface as B_BAD_TYPE, as if the file were
	// no executable.
	if (status != B_OK)
		return B_BAD_DATA;
	*loaded = std::move(image);
	return B_OK;
}

}  // namespace

BResources::BResources(BFile* file, bool clobber) : fStatus(B_NO_INIT)
{
	SetTo(file, clobber);
}

BResources::BResources(const char* path) : fStatus(B_NO_INIT)
{
	SetTo(path);
}

// Defined here because the header only forward-declares ResourceImage, and unique_ptr needs the
// complete type to delete it.
BResources::~BResources() = default;

status_t
BResources::SetTo(BFile* file, bool clobber)
{
	// Runs before the argument checks, so a rejected call also discards the resources loaded
	// earlier.
	Unset();
	if (file == nullptr)
		return fStatus = B_BAD_VALUE;
	if (clobber)
		return fStatus = B_NOT_ALLOWED;
	// Whatever error the passed file holds is reported as B_NO_INIT, whereas the path form returns
	// the file's own error.
	if (file->InitCheck() != B_OK)
		return fStatus = B_NO_INIT;
	FileReader reader(*file);
	return fStatus = load_image(reader, &fImage);
}

status_t
BResources::SetTo(const char* path)
{
	Unset();
	if (path == nullptr || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return fStatus = file.InitCheck();
	FileReader reader(file);
	return fStatus = load_image(reader, &fImage);
}

void
BResources::Unset()
{
	fImage.reset();
	fStatus = B_NO_INIT;
}

status_t
BResources::InitCheck() const
{
	return fStatus;
}

const void*
BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	// When nothing is found, *outSize is left untouched. An empty resource gives a non-null
	// pointer with size 0, so the pointer alone tells the two apart.
	const BPrivate::ResourceImage::Entry* entry = fImage ? fImage->Find(type, id) : nullptr;
	if (entry == nullptr)
		return nullptr;
	if (outSize != nullptr)
		*outSize = entry->size;
	return entry->data;
}

const void*
BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	const BPrivate::ResourceImage::Entry* entry = fImage ? fImage->Find(type, name) : nullptr;
	if (entry == nullptr)
		return nullptr;
	if (outSize != nullptr)
		*outSize = entry->size;
	return entry->data;
}

bool
BResources::HasResource(type_code type, int32 id)
{
	return fImage && fImage->Find(type, id) != nullptr;
}

bool
BResources::HasResource(type_code type, const char* name)
{
	return fImage && fImage->Find(type, name) != nullptr;
}

int32
BResources::CountResources() const
{
	// The cast cannot overflow: a 16 MiB image holds fewer than 700000 entries of 24 bytes.
	return fImage ? static_cast<int32>(fImage->CountEntries()) : 0;
}

bool
BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (!fImage || byIndex < 0)
		return false;
	const BPrivate::ResourceImage::Entry* entry = fImage->EntryAt(static_cast<size_t>(byIndex));
	if (entry == nullptr)
		return false;
	if (typeFound != nullptr)
		*typeFound = entry->type;
	if (idFound != nullptr)
		*idFound = entry->id;
	// Points into the entry's own string, so it lasts only until the next SetTo or Unset.
	if (nameFound != nullptr)
		*nameFound = entry->name.c_str();
	if (lengthFound != nullptr)
		*lengthFound = entry->size;
	return true;
}

bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (!fImage || andIndex < 0)
		return false;
	int32 seen = 0;
	for (size_t i = 0; i < fImage->CountEntries(); i++) {
		const BPrivate::ResourceImage::Entry* entry = fImage->EntryAt(i);
		if (entry->type != byType)
			continue;
		// With types A, B, A and andIndex 1, the match is at i = 2. The nullptr cannot convert to
		// int32, so this call selects the first overload and does not recurse.
		if (seen++ == andIndex)
			return GetResourceInfo(static_cast<int32>(i), nullptr, idFound, nameFound, lengthFound);
	}
	return false;
}
