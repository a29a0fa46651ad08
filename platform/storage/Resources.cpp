#include "Resources.h"

#include <atomic>
#include <mutex>
#include <sys/stat.h>

#include <File.h>

#include "PrivateFileAccess.h"
#include "PrivateResourceImage.h"
#include "PrivateResourceLocator.h"
#include "PrivateResourceReads.h"

namespace {

using BPrivate::ResourceImage;
using BPrivate::ResourceLocator;

std::atomic<uint64> sSets{0};
std::atomic<uint64> sReads{0};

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
read_image(BFile& file, std::shared_ptr<const ResourceImage>* loaded)
{
	sReads.fetch_add(1, std::memory_order_relaxed);
	FileReader reader(file);
	std::vector<uint8> bytes;
	status_t status = ResourceLocator::ReadImage(reader, &bytes);
	if (status != B_OK)
		return status;
	auto image = std::make_shared<ResourceImage>();
	status = image->SetTo(std::move(bytes));
	if (status != B_OK)
		return B_BAD_DATA;
	*loaded = std::move(image);
	return B_OK;
}

bool
same_time(const timespec& a, const timespec& b)
{
	return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The running executable's resources, read once per process and shared by
// every BResources set to that file: several parts of a start read them (the
// display's identity, the tray's icon). Its contents cannot change while it
// runs (the kernel refuses to open a running executable for writing), and a
// file put at its path later is another inode, which is read as any file is;
// its size and times are compared all the same. Kept until the process ends.
class ExecutableImage {
public:
	static ExecutableImage& Default()
	{
		// Never destroyed: a BResources may still be set during exit.
		static ExecutableImage* image = new ExecutableImage;
		return *image;
	}

	status_t Load(BFile& file, std::shared_ptr<const ResourceImage>* loaded)
	{
		struct stat info;
		const int descriptor = BPrivate::FileAccess::Descriptor(file);
		if (fstat(descriptor, &info) != 0 || !IsExecutable(info))
			return read_image(file, loaded);
		// Held while the file is read: the first readers may run at once
		// (the main thread and the tray's), and the second waits for the
		// image instead of reading it again.
		std::lock_guard<std::mutex> guard(fLock);
		if (!fRead || !IsSameFile(info)) {
			fImage.reset();
			fStatus = read_image(file, &fImage);
			fFile = info;
			fRead = true;
		}
		*loaded = fImage;
		return fStatus;
	}

private:
	ExecutableImage()
	{
		struct stat info = {};
		fKnown = stat("/proc/self/exe", &info) == 0;
		fDevice = info.st_dev;
		fInode = info.st_ino;
	}

	bool IsExecutable(const struct stat& info) const
	{
		return fKnown && info.st_dev == fDevice && info.st_ino == fInode;
	}

	bool IsSameFile(const struct stat& info) const
	{
		return info.st_dev == fFile.st_dev && info.st_ino == fFile.st_ino
			&& info.st_size == fFile.st_size && same_time(info.st_mtim, fFile.st_mtim)
			&& same_time(info.st_ctim, fFile.st_ctim);
	}

	bool fKnown = false;
	dev_t fDevice = 0;
	ino_t fInode = 0;
	std::mutex fLock;
	bool fRead = false;
	struct stat fFile = {};
	status_t fStatus = B_NO_INIT;
	std::shared_ptr<const ResourceImage> fImage;
};

status_t
load_image(BFile& file, std::shared_ptr<const ResourceImage>* loaded)
{
	sSets.fetch_add(1, std::memory_order_relaxed);
	return ExecutableImage::Default().Load(file, loaded);
}

}  // namespace

namespace BPrivate {

ResourceReads
resource_reads()
{
	return {sSets.load(std::memory_order_relaxed), sReads.load(std::memory_order_relaxed)};
}

}  // namespace BPrivate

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
	Unset();
	if (file == nullptr)
		return fStatus = B_BAD_VALUE;
	if (clobber)
		return fStatus = B_NOT_ALLOWED;
	if (file->InitCheck() != B_OK)
		return fStatus = B_NO_INIT;
	return fStatus = load_image(*file, &fImage);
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
	return fStatus = load_image(file, &fImage);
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
