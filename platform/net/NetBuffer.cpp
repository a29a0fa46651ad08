/*
 * Queues bytes in a vector whose first fFront bytes are already consumed; the live data runs from
 * there to the end. Appends go through AppendData() and removals end in DropFront(), which moves
 * the offset and only now and then shifts the bytes. A failed append or removal leaves the
 * contents as they were.
 */
#include <NetBuffer.h>

#include <arpa/inet.h>

#include <cstring>
#include <new>
#include <stdexcept>

BNetBuffer::BNetBuffer(size_t size) : fFront(0)
{
	try {
		fBytes.reserve(size);
	} catch (const std::bad_alloc&) {
		// Room is only a hint; the buffer still works and grows on demand.
	}
}

BNetBuffer::~BNetBuffer() = default;

status_t
BNetBuffer::AppendData(const void* data, size_t size)
{
	// Tested before the pointer, so a null pointer with size 0 succeeds.
	if (size == 0)
		return B_OK;
	if (data == nullptr)
		return B_BAD_VALUE;
	try {
		const uint8* bytes = static_cast<const uint8*>(data);
		// The range must not point into this buffer itself, since vector::insert does not allow
		// that.
		fBytes.insert(fBytes.end(), bytes, bytes + size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	} catch (const std::length_error&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

status_t
BNetBuffer::AppendString(const char* text)
{
	if (text == nullptr)
		return B_BAD_VALUE;
	return AppendData(text, std::strlen(text));
}

status_t
BNetBuffer::AppendUint8(uint8 value)
{
	return AppendData(&value, sizeof(value));
}

status_t
BNetBuffer::AppendUint16(uint16 value)
{
	uint16 network = htons(value);
	return AppendData(&network, sizeof(network));
}

status_t
BNetBuffer::AppendUint32(uint32 value)
{
	uint32 network = htonl(value);
	return AppendData(&network, sizeof(network));
}

status_t
BNetBuffer::RemoveData(void* data, size_t size)
{
	if (size == 0)
		return B_OK;
	if (data == nullptr || size > Size())
		return B_BAD_VALUE;
	std::memcpy(data, Data(), size);
	DropFront(size);
	return B_OK;
}

status_t
BNetBuffer::RemoveString(char* text, size_t size)
{
	if (text == nullptr || size == 0)
		return B_BAD_VALUE;
	const uint8* front = Data();
	size_t held = Size();
	size_t length = 0;
	// Stops at size - 1 to keep room for the NUL. With "abc", NUL, "def" held, size 10 yields
	// "abc" and drops 4 bytes; size 3 yields "ab" and drops 2, so the next call starts at "c". An
	// empty buffer yields an empty text and B_OK.
	while (length < held && length < size - 1 && front[length] != 0)
		length++;
	std::memcpy(text, front, length);
	text[length] = '\0';
	bool endsAtNul = length < held && front[length] == 0;
	DropFront(length + (endsAtNul ? 1 : 0));
	return B_OK;
}

status_t
BNetBuffer::RemoveUint8(uint8& value)
{
	return RemoveData(&value, sizeof(value));
}

status_t
BNetBuffer::RemoveUint16(uint16& value)
{
	// Read into a local first, so that value stays untouched when fewer than two bytes are held.
	uint16 network;
	status_t status = RemoveData(&network, sizeof(network));
	if (status == B_OK)
		value = ntohs(network);
	return status;
}

status_t
BNetBuffer::RemoveUint32(uint32& value)
{
	uint32 network;
	status_t status = RemoveData(&network, sizeof(network));
	if (status == B_OK)
		value = ntohl(network);
	return status;
}

const uint8*
BNetBuffer::Data() const
{
	return fBytes.data() + fFront;
}

size_t
BNetBuffer::Size() const
{
	return fBytes.size() - fFront;
}

void
BNetBuffer::DropFront(size_t count)
{
	fFront += count;
	// Compact once the dead front outweighs the live data, so repeated
	// removals stay linear overall.
	if (fFront == fBytes.size()) {
		fBytes.clear();
		fFront = 0;
	} else if (fFront > 4096 && fFront * 2 > fBytes.size()) {
		fBytes.erase(fBytes.begin(), fBytes.begin() + static_cast<std::ptrdiff_t>(fFront));
		fFront = 0;
	}
}
