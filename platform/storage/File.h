// An open file: a BPositionIO on a file-system entry.
#ifndef FILE_H
#define FILE_H

#include <DataIO.h>
#include <StorageDefs.h>

struct entry_ref;

namespace BPrivate {
class FileAccess;
}

class BFile : public BPositionIO {
public:
	BFile();
	BFile(const char* path, uint32 openMode);
	BFile(const entry_ref* ref, uint32 openMode);
	~BFile() override;

	// A file created here is readable and writable by its owner only
	// (0600), whatever the umask. Only a regular file is opened, and the
	// open never waits: a directory gives B_IS_A_DIRECTORY; a FIFO, a
	// device, a socket or a symbolic link to nothing gives B_BAD_TYPE.
	status_t SetTo(const char* path, uint32 openMode);
	status_t SetTo(const entry_ref* ref, uint32 openMode);
	void Unset();
	status_t InitCheck() const;

	bool IsReadable() const;
	bool IsWritable() const;

	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

	// Allocates disk space so that the file can hold `length` bytes from
	// its start; the file grows (with zeros) when it is shorter, existing
	// content is untouched. B_DEVICE_FULL when the space is not there,
	// B_UNSUPPORTED when the file system cannot reserve space.
	status_t Reserve(off_t length);

	// Permission bits (the low 12 bits of the file mode).
	status_t GetPermissions(mode_t* permissions) const;
	status_t SetPermissions(mode_t permissions);

	// Pushes written data to the disk.
	status_t Sync();

private:
	friend class BPrivate::FileAccess;

	BFile(const BFile&) = delete;
	BFile& operator=(const BFile&) = delete;

	int fDescriptor;
	uint32 fMode;
	status_t fStatus;
};

#endif
