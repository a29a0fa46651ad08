// Byte streams: BDataIO reads and writes in sequence, BPositionIO also at a
// position; BMemoryIO works on a caller's buffer, BMallocIO on its own
// growing buffer.
#ifndef DATA_IO_H
#define DATA_IO_H

#include <cstdio>
#include <vector>

#include <SupportDefs.h>

class BDataIO {
public:
	BDataIO();
	virtual ~BDataIO();

	// Both return the number of bytes moved (possibly fewer than asked, 0 at
	// the end of the data) or a negative status.
	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual status_t Flush();

	// Loop over short transfers. Reading past the end gives B_BAD_DATA,
	// a stream that stops taking bytes B_IO_ERROR; the count moved so far is
	// reported either way.
	status_t ReadExactly(void* buffer, size_t size, size_t* bytesRead = nullptr);
	status_t WriteExactly(const void* buffer, size_t size, size_t* bytesWritten = nullptr);

private:
	BDataIO(const BDataIO&) = delete;
	BDataIO& operator=(const BDataIO&) = delete;
};

class BPositionIO : public BDataIO {
public:
	BPositionIO();
	~BPositionIO() override;

	// Read and Write go through ReadAt/WriteAt at Position() and move it.
	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;

	status_t ReadAtExactly(off_t position, void* buffer, size_t size, size_t* bytesRead = nullptr);
	status_t WriteAtExactly(off_t position, const void* buffer, size_t size,
		size_t* bytesWritten = nullptr);

	// seekMode is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position
	// or a negative status.
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};

// A view on a caller's buffer of fixed capacity; the caller keeps ownership.
// The constructor taking a const buffer makes a read-only stream.
class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* data, size_t length);
	BMemoryIO(const void* data, size_t length);
	~BMemoryIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

private:
	char* fBuffer;
	size_t fLength;
	size_t fCapacity;
	off_t fPosition;
	bool fReadOnly;
};

// A stream on a buffer of its own that grows as it is written.
class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	~BMallocIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

	const void* Buffer() const;
	size_t BufferLength() const;

private:
	std::vector<char> fData;
	off_t fPosition;
};

#endif
