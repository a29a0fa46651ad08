/*
 * Implements byte streams in layers: sequential calls, calls at a given position, and two streams
 * held in memory. A sequential Read or Write on a positioned stream takes Position(), transfers
 * through the virtual ReadAt or WriteAt, then seeks forward by the count moved. The loops for
 * exact sizes sit on those virtuals, so they work with any subclass. Both memory streams share the
 * helpers for clipping and seek arithmetic. Nothing here takes a lock, so a stream shared between
 * threads needs locking by its users.
 */
#include <DataIO.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr off_t kMaxOffset = std::numeric_limits<off_t>::max();

// A transfer of `size` bytes at `position` within a buffer of `length`
// bytes: how many bytes lie inside, without overflowing.
size_t
BytesInside(off_t position, size_t size, size_t length)
{
	// Past this test position is within 0 .. length - 1, so the subtraction cannot wrap. With
	// length 10, 5 bytes at position 8 are clipped to 2, and position 10 gives 0.
	if (position < 0 || static_cast<uint64>(position) >= length)
		return 0;
	return std::min(size, length - static_cast<size_t>(position));
}

// Computes an absolute position or a negative status and changes no stream. The target may lie
// past the end: SEEK_END with 5 on a 10-byte stream gives 15.
off_t
ResolveSeek(off_t position, uint32 seekMode, off_t current, off_t end)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET:
			base = 0;
			break;
		case SEEK_CUR:
			base = current;
			break;
		case SEEK_END:
			base = end;
			break;
		default:
			return B_BAD_VALUE;
	}
	// The limit is tested by subtraction before anything is added, because signed overflow is
	// undefined. Moving by -11 from base 10 gives -1 and is refused.
	if ((position > 0 && base > kMaxOffset - position) || base + position < 0)
		return B_BAD_VALUE;
	return base + position;
}

}

// #pragma mark - BDataIO

BDataIO::BDataIO() = default;
BDataIO::~BDataIO() = default;

ssize_t
BDataIO::Read(void*, size_t)
{
	return B_UNSUPPORTED;
}

ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_UNSUPPORTED;
}

// Succeeds because this class buffers nothing; a subclass that holds bytes back has to override
// it.
status_t
BDataIO::Flush()
{
	return B_OK;
}

// A size of 0 returns B_OK without calling Read. If a 10-byte request gets 4, 4 and then 0 bytes,
// the result is B_BAD_DATA with a count of 8.
status_t
BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead)
{
	char* out = static_cast<char*>(buffer);
	size_t done = 0;
	status_t result = B_OK;
	while (done < size) {
		ssize_t got = Read(out + done, size - done);
		if (got < 0) {
			result = static_cast<status_t>(got);
			break;
		}
		// Zero has to end the loop: done would not grow, and the same request would repeat
		// forever.
		if (got == 0) {
			result = B_BAD_DATA;
			break;
		}
		done += static_cast<size_t>(got);
	}
	if (bytesRead != nullptr)
		*bytesRead = done;
	return result;
}

// Bytes written before a failure stay written; the count tells the caller where to resume.
status_t
BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten)
{
	const char* in = static_cast<const char*>(buffer);
	size_t done = 0;
	status_t result = B_OK;
	while (done < size) {
		ssize_t put = Write(in + done, size - done);
		if (put < 0) {
			result = static_cast<status_t>(put);
			break;
		}
		if (put == 0) {
			result = B_IO_ERROR;
			break;
		}
		done += static_cast<size_t>(put);
	}
	if (bytesWritten != nullptr)
		*bytesWritten = done;
	return result;
}

// #pragma mark - BPositionIO

BPositionIO::BPositionIO() = default;
BPositionIO::~BPositionIO() = default;

ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	// A negative position is a status from the subclass and is passed on before any transfer.
	if (position < 0)
		return static_cast<ssize_t>(position);
	ssize_t got = ReadAt(position, buffer, size);
	// Errors and the end of the data leave the position alone. A read of 3 bytes at position 4
	// seeks to 7.
	if (got > 0)
		Seek(position + got, SEEK_SET);
	return got;
}

ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return static_cast<ssize_t>(position);
	ssize_t put = WriteAt(position, buffer, size);
	if (put > 0)
		Seek(position + put, SEEK_SET);
	return put;
}

// Works like ReadExactly but tracks its own offset and does not call Seek.
status_t
BPositionIO::ReadAtExactly(off_t position, void* buffer, size_t size, size_t* bytesRead)
{
	char* out = static_cast<char*>(buffer);
	size_t done = 0;
	status_t result = B_OK;
	while (done < size) {
		// File offset and buffer pointer advance together: after 4 bytes from position 100, the
		// next call reads at 104 into out + 4.
		ssize_t got = ReadAt(position + static_cast<off_t>(done), out + done, size - done);
		if (got < 0) {
			result = static_cast<status_t>(got);
			break;
		}
		if (got == 0) {
			result = B_BAD_DATA;
			break;
		}
		done += static_cast<size_t>(got);
	}
	if (bytesRead != nullptr)
		*bytesRead = done;
	return result;
}

status_t
BPositionIO::WriteAtExactly(off_t position, const void* buffer, size_t size, size_t* bytesWritten)
{
	const char* in = static_cast<const char*>(buffer);
	size_t done = 0;
	status_t result = B_OK;
	while (done < size) {
		ssize_t put = WriteAt(position + static_cast<off_t>(done), in + done, size - done);
		if (put < 0) {
			result = static_cast<status_t>(put);
			break;
		}
		if (put == 0) {
			result = B_IO_ERROR;
			break;
		}
		done += static_cast<size_t>(put);
	}
	if (bytesWritten != nullptr)
		*bytesWritten = done;
	return result;
}

status_t
BPositionIO::SetSize(off_t)
{
	return B_UNSUPPORTED;
}

status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	// Seek is not const, and finding the end through it would move the
	// position; streams that know their size override this.
	return B_UNSUPPORTED;
}

// #pragma mark - BMemoryIO

BMemoryIO::BMemoryIO(void* data, size_t length) :
	fBuffer(static_cast<char*>(data)),
	fLength(data != nullptr ? length : 0),
	fCapacity(data != nullptr ? length : 0),
	fPosition(0),
	fReadOnly(false)
{
}

// The const_cast only lets both constructors share one pointer field. fReadOnly must stay true
// here, as it is what makes WriteAt and SetSize refuse to change the caller's data.
BMemoryIO::BMemoryIO(const void* data, size_t length) :
	fBuffer(const_cast<char*>(static_cast<const char*>(data))),
	fLength(data != nullptr ? length : 0),
	fCapacity(data != nullptr ? length : 0),
	fPosition(0),
	fReadOnly(true)
{
}

BMemoryIO::~BMemoryIO() = default;

// Reading stops at fLength, the valid data, even where the buffer's capacity goes further.
ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	size_t count = BytesInside(position, size, fLength);
	if (count > 0)
		std::memcpy(buffer, fBuffer + position, count);
	return static_cast<ssize_t>(count);
}

// Clipped to the fixed capacity, so a write may be short. At the capacity it returns 0, which
// WriteExactly reports as B_IO_ERROR.
ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	size_t count = BytesInside(position, size, fCapacity);
	if (count > 0) {
		std::memcpy(fBuffer + position, buffer, count);
		// Overwriting never shortens the data: with length 6, 3 bytes written at 5 make it 8,
		// while 3 bytes at 1 leave it 6.
		fLength = std::max(fLength, static_cast<size_t>(position) + count);
	}
	return static_cast<ssize_t>(count);
}

off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = ResolveSeek(position, seekMode, fPosition, static_cast<off_t>(fLength));
	// A failed seek keeps the old position.
	if (target >= 0)
		fPosition = target;
	return target;
}

off_t
BMemoryIO::Position() const
{
	return fPosition;
}

// Moves only the logical end, within the capacity. No byte is cleared, so growing again exposes
// what the buffer already held.
status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0 || static_cast<uint64>(size) > fCapacity)
		return B_BAD_VALUE;
	fLength = static_cast<size_t>(size);
	return B_OK;
}

status_t
BMemoryIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	*size = static_cast<off_t>(fLength);
	return B_OK;
}

// #pragma mark - BMallocIO

BMallocIO::BMallocIO() : fPosition(0)
{
}
BMallocIO::~BMallocIO() = default;

ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	size_t count = BytesInside(position, size, fData.size());
	if (count > 0)
		std::memcpy(buffer, fData.data() + position, count);
	return static_cast<ssize_t>(count);
}

// Grows the data to reach the end of the write; resize fills a gap with zeros. Writing 2 bytes at
// position 3 of an empty stream gives 5 bytes, the first three zero.
ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	// Returning here keeps an empty write past the end from extending the data.
	if (size == 0)
		return 0;
	if (static_cast<uint64>(position) > fData.max_size() - size)
		return B_NO_MEMORY;
	size_t end = static_cast<size_t>(position) + size;
	try {
		if (end > fData.size())
			fData.resize(end);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	// data() is fetched after the resize, which may have moved the storage.
	std::memcpy(fData.data() + position, buffer, size);
	return static_cast<ssize_t>(size);
}

off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = ResolveSeek(position, seekMode, fPosition, static_cast<off_t>(fData.size()));
	if (target >= 0)
		fPosition = target;
	return target;
}

off_t
BMallocIO::Position() const
{
	return fPosition;
}

// Growth is zero-filled and shrinking drops the tail. fPosition stays put, so it may then lie past
// the end.
status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0 || static_cast<uint64>(size) > fData.max_size())
		return B_BAD_VALUE;
	try {
		fData.resize(static_cast<size_t>(size));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

status_t
BMallocIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	*size = static_cast<off_t>(fData.size());
	return B_OK;
}

// The stream keeps ownership. A write or SetSize that grows the data may invalidate the pointer,
// so fetch it again afterwards.
const void*
BMallocIO::Buffer() const
{
	return fData.data();
}

size_t
BMallocIO::BufferLength() const
{
	return fData.size();
}
