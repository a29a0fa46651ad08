// The resources of a file: typed, numbered, named data attached to an
// executable (or a bare resource image). Read-only: the build attaches them.
#ifndef RESOURCES_H
#define RESOURCES_H

#include <memory>

#include <SupportDefs.h>

class BFile;

namespace BPrivate {
class ResourceImage;
}

class BResources {
public:
	explicit BResources(BFile* file, bool clobber = false);
	explicit BResources(const char* path);
	~BResources();

	BResources(const BResources&) = delete;
	BResources& operator=(const BResources&) = delete;

	// Reads all resources of the file at once; the file is not kept.
	// B_BAD_TYPE: neither an executable nor a resource image;
	// B_NAME_NOT_FOUND: an executable without resources;
	// B_BAD_DATA: damaged resources. Writing (clobber) is not supported:
	// B_NOT_ALLOWED.
	status_t SetTo(BFile* file, bool clobber = false);
	status_t SetTo(const char* path);
	void Unset();
	status_t InitCheck() const;

	// The data stays owned by this object, valid until SetTo or Unset.
	// Null when there is no such resource.
	const void* LoadResource(type_code type, int32 id, size_t* outSize);
	const void* LoadResource(type_code type, const char* name, size_t* outSize);

	bool HasResource(type_code type, int32 id);
	bool HasResource(type_code type, const char* name);

	int32 CountResources() const;
	// The index-th resource of the file, or (second form) the index-th of
	// the given type. Any out pointer may be null. False past the last one.
	bool GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
		const char** nameFound, size_t* lengthFound);
	bool GetResourceInfo(type_code byType, int32 andIndex, int32* idFound, const char** nameFound,
		size_t* lengthFound);

private:
	// Shared with other objects set to the running executable.
	std::shared_ptr<const BPrivate::ResourceImage> fImage;
	status_t fStatus;
};

#endif
