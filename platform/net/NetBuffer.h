// A growable byte buffer that network endpoints send from and receive into.
// Data is appended at the back and removed from the front. Numbers travel in
// network byte order. Texts travel without their terminating NUL.
#ifndef NET_BUFFER_H
#define NET_BUFFER_H

#include <vector>

#include <SupportDefs.h>

class BNetBuffer {
public:
	// size only reserves room; the new buffer is empty.
	explicit BNetBuffer(size_t size = 0);
	BNetBuffer(const BNetBuffer& other) = default;
	BNetBuffer& operator=(const BNetBuffer& other) = default;
	virtual ~BNetBuffer();

	status_t AppendData(const void* data, size_t size);
	// Appends the characters of text, not its NUL.
	status_t AppendString(const char* text);
	status_t AppendUint8(uint8 value);
	status_t AppendUint16(uint16 value);
	status_t AppendUint32(uint32 value);

	// Copies size bytes from the front into data and drops them; with fewer
	// bytes held it takes nothing and returns B_BAD_VALUE.
	status_t RemoveData(void* data, size_t size);
	// Takes the text at the front into text, which holds size bytes: up to
	// the first NUL of the buffer (dropped with it) or size - 1 characters,
	// whichever comes first. text is always terminated.
	status_t RemoveString(char* text, size_t size);
	status_t RemoveUint8(uint8& value);
	status_t RemoveUint16(uint16& value);
	status_t RemoveUint32(uint32& value);

	// The bytes held, front first; valid until the buffer next changes.
	const uint8* Data() const;
	size_t Size() const;

private:
	void DropFront(size_t count);

	std::vector<uint8> fBytes;
	size_t fFront;
};

#endif
