// The flattened form of a message, byte by byte as docs/message-format.md
// describes it: a 24-byte header that states the whole length and carries a
// CRC-32 of everything after the checksum, then the fields.
#include <Message.h>

#include <cstring>
#include <new>

#include <DataIO.h>

#include "PrivateCrc32.h"
#include "PrivateMessageField.h"

using BPrivate::kMaxFlattenedMessageSize;
using BPrivate::kMaxMessageNestingDepth;

namespace {

// Parse compares these bytes first, before it reads a length or checksum out of the input.
constexpr uint8 kMagic[4] = {'Z', 'M', 'S', 'G'};
constexpr uint32 kFormatVersion = 1;
// The header holds the magic at byte 0, the whole length at 4, the checksum at 8, the format
// version at 12, the what-code at 16 and the field count at 20. The fields start at 24.
constexpr size_t kHeaderSize = 24;
constexpr size_t kChecksumOffset = 8;
// The checksum cannot cover its own four bytes, so it starts right behind them. The magic and the
// length lie outside it, and Parse checks those separately.
constexpr size_t kChecksummedFrom = 12;
constexpr uint8 kFlagFixedSize = 0x01;

// Stream reads grow the buffer in steps, so that a header promising many
// megabytes costs memory only as the bytes really arrive.
constexpr size_t kStreamChunk = 64 * 1024;

// Writes the low byte first whatever the machine's byte order, so 0x01020304 becomes 04 03 02 01.
// The pointer is taken by reference and moves on past the bytes.
void
Put32(uint8*& out, uint32 value)
{
	out[0] = static_cast<uint8>(value);
	out[1] = static_cast<uint8>(value >> 8);
	out[2] = static_cast<uint8>(value >> 16);
	out[3] = static_cast<uint8>(value >> 24);
	out += 4;
}

uint32
Get32(const uint8* in)
{
	// Each byte is widened to an unsigned type before the shift. A plain uint8 would promote to
	// signed int, and a top byte of 0x80 or more would then reach the sign bit.
	return static_cast<uint32>(in[0]) | static_cast<uint32>(in[1]) << 8
		| static_cast<uint32>(in[2]) << 16 | static_cast<uint32>(in[3]) << 24;
}

// Reads within [fNext, fEnd); every read checks the room left first.
class Reader {
public:
	Reader(const uint8* begin, const uint8* end) : fNext(begin), fEnd(end) {}

	bool Read32(uint32* value)
	{
		if (Left() < 4)
			return false;
		*value = Get32(fNext);
		fNext += 4;
		return true;
	}

	bool Read8(uint8* value)
	{
		if (Left() < 1)
			return false;
		*value = *fNext++;
		return true;
	}

	// Hands out a pointer into the input, not a copy, so the bytes last only as long as the
	// caller's buffer. Comparing sizes instead of adding to fNext means a huge size cannot wrap
	// past the check.
	bool Take(size_t size, const uint8** bytes)
	{
		if (Left() < size)
			return false;
		*bytes = fNext;
		fNext += size;
		return true;
	}

	size_t Left() const { return static_cast<size_t>(fEnd - fNext); }

private:
	const uint8* fNext;
	const uint8* fEnd;
};

}

// #pragma mark - writing

size_t
BMessage::ComputeFlattenedSize() const
{
	size_t size = kHeaderSize;
	for (const Field& field : fFields) {
		// Type, flags, name length, name, value count; each value then adds a four-byte size. One
		// int32 field named "x" gives 24 + 11 + 8 = 43 bytes. WriteFlat does no bounds checks and
		// relies on this sum, so the two must change together.
		size += 4 + 1 + 1 + field.name.size() + 4;
		for (const std::string& value : field.values)
			size += 4 + value.size();
	}
	return size;
}

void
BMessage::WriteFlat(uint8* start) const
{
	uint8* out = start;
	std::memcpy(out, kMagic, sizeof(kMagic));
	out += 4;
	// Length and checksum are known only after the fields are written, so their places are
	// remembered and filled with zeros for now.
	uint8* lengthAt = out;
	Put32(out, 0);
	uint8* checksumAt = out;
	Put32(out, 0);
	Put32(out, kFormatVersion);
	Put32(out, what);
	Put32(out, static_cast<uint32>(fFields.size()));
	for (const Field& field : fFields) {
		Put32(out, field.type);
		*out++ = field.fixedSize ? kFlagFixedSize : 0;
		*out++ = static_cast<uint8>(field.name.size());
		std::memcpy(out, field.name.data(), field.name.size());
		out += field.name.size();
		Put32(out, static_cast<uint32>(field.values.size()));
		for (const std::string& value : field.values) {
			Put32(out, static_cast<uint32>(value.size()));
			std::memcpy(out, value.data(), value.size());
			out += value.size();
		}
	}
	size_t length = static_cast<size_t>(out - start);
	Put32(lengthAt, static_cast<uint32>(length));
	Put32(checksumAt, BPrivate::crc32(start + kChecksummedFrom, length - kChecksummedFrom));
}

ssize_t
BMessage::FlattenedSize() const
{
	return static_cast<ssize_t>(ComputeFlattenedSize());
}

status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	size_t needed = ComputeFlattenedSize();
	// Parse refuses anything longer, so an oversized message fails here instead of producing bytes
	// that could not be read back.
	if (needed > kMaxFlattenedMessageSize)
		return B_BAD_VALUE;
	if (buffer == nullptr || size < 0 || static_cast<size_t>(size) < needed)
		return B_BAD_VALUE;
	WriteFlat(reinterpret_cast<uint8*>(buffer));
	return B_OK;
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == nullptr)
		return B_BAD_VALUE;
	size_t needed = ComputeFlattenedSize();
	if (needed > kMaxFlattenedMessageSize)
		return B_BAD_VALUE;
	// The header is completed last, so the message is built in memory first; the stream then gets
	// it in one pass and never has to seek.
	std::vector<uint8> flat;
	try {
		flat.resize(needed);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	WriteFlat(flat.data());
	size_t written = 0;
	status_t status = stream->WriteExactly(flat.data(), flat.size(), &written);
	// Set even when the write fails, to the count that WriteExactly reported. The earlier returns
	// leave it untouched.
	if (size != nullptr)
		*size = static_cast<ssize_t>(written);
	return status;
}

// #pragma mark - reading

status_t
BMessage::CheckValue(type_code type, const void* data, size_t size, int32 depth)
{
	size_t fixedSize = BPrivate::fixed_size_of_type(type);
	if (fixedSize != 0)
		return size == fixedSize ? B_OK : B_BAD_VALUE;
	if (type == B_STRING_TYPE || type == B_MIME_STRING_TYPE) {
		// FindString hands out a C string, so it must end inside the value.
		if (size == 0 || static_cast<const char*>(data)[size - 1] != '\0')
			return B_BAD_VALUE;
		return B_OK;
	}
	if (type == B_MESSAGE_TYPE) {
		// Parsed only to see whether it is well formed; the result is thrown away and the value
		// stays stored as bytes.
		BMessage nested;
		const uint8* bytes = static_cast<const uint8*>(data);
		// Parse accepts bytes beyond the stated length, so that length is compared too: a 40-byte
		// message in a 44-byte value is refused. Parse must come first, because only its success
		// proves that bytes 4 to 7 exist.
		if (Parse(bytes, size, depth + 1, &nested) != B_OK || Get32(bytes + 4) != size)
			return B_BAD_VALUE;
	}
	return B_OK;
}

status_t
BMessage::Parse(const uint8* data, size_t available, int32 depth, BMessage* into)
{
	// Parse and CheckValue call each other for nested messages, each level adding one to the
	// depth, so this limit bounds the recursion. The size test precedes the first look at the
	// data.
	if (depth > kMaxMessageNestingDepth || available < kHeaderSize
		|| std::memcmp(data, kMagic, sizeof(kMagic)) != 0)
		return B_BAD_DATA;
	size_t length = Get32(data + 4);
	// Must come before the checksum: it keeps the subtraction below from wrapping and the CRC from
	// reading past the input.
	if (length < kHeaderSize || length > available || length > kMaxFlattenedMessageSize)
		return B_BAD_DATA;
	if (Get32(data + kChecksumOffset)
		!= BPrivate::crc32(data + kChecksummedFrom, length - kChecksummedFrom))
		return B_BAD_DATA;
	// Tested after the checksum, so at the top level B_UNSUPPORTED means an intact message of
	// another format version. Inside a nested message the same failure ends up as B_BAD_DATA.
	if (Get32(data + 12) != kFormatVersion)
		return B_UNSUPPORTED;
	uint32 command = Get32(data + 16);
	uint32 fieldCount = Get32(data + 20);

	// Built aside and swapped in at the end, so a failure leaves `into` as
	// it was. Nothing is reserved from counts in the input: every field and
	// value takes at least one byte of it, so memory grows with the input.
	std::vector<Field> fields;
	Reader reader(data + kHeaderSize, data + length);
	for (uint32 f = 0; f < fieldCount; f++) {
		uint32 type;
		uint8 flags;
		uint8 nameLength;
		const uint8* name;
		uint32 valueCount;
		if (!reader.Read32(&type) || !reader.Read8(&flags) || !reader.Read8(&nameLength)
			|| !reader.Take(nameLength, &name) || !reader.Read32(&valueCount))
			return B_BAD_DATA;
		if ((flags & ~kFlagFixedSize) != 0 || valueCount == 0 || type == B_ANY_TYPE
			|| std::memchr(name, '\0', nameLength) != nullptr)
			return B_BAD_DATA;
		std::string fieldName(reinterpret_cast<const char*>(name), nameLength);
		// Fields are looked up by name, so a second field of the same name is refused.
		for (const Field& earlier : fields) {
			if (earlier.name == fieldName)
				return B_BAD_DATA;
		}
		bool fixedSize = (flags & kFlagFixedSize) != 0 || BPrivate::fixed_size_of_type(type) != 0;
		Field field{std::move(fieldName), type, fixedSize, {}};
		for (uint32 v = 0; v < valueCount; v++) {
			uint32 size;
			const uint8* bytes;
			if (!reader.Read32(&size) || !reader.Take(size, &bytes))
				return B_BAD_DATA;
			// Values of a fixed-size field must match the first one: sizes 4, 4 and 8 fail at the
			// third.
			if (fixedSize && !field.values.empty() && field.values.front().size() != size)
				return B_BAD_DATA;
			if (CheckValue(type, bytes, size, depth) != B_OK)
				return B_BAD_DATA;
			field.values.emplace_back(reinterpret_cast<const char*>(bytes), size);
		}
		fields.push_back(std::move(field));
	}
	// Bytes left over mean that the field count and the stated length disagree.
	if (reader.Left() != 0)
		return B_BAD_DATA;

	into->what = command;
	into->fFields.swap(fields);
	return B_OK;
}

status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == nullptr) {
		MakeEmpty();
		return B_BAD_VALUE;
	}
	// Without a size the buffer is trusted to hold the message it starts
	// with; nothing past the length stated in its header is read.
	const uint8* data = reinterpret_cast<const uint8*>(flatBuffer);
	if (std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
		MakeEmpty();
		return B_BAD_DATA;
	}
	return Unflatten(flatBuffer, static_cast<ssize_t>(Get32(data + 4)));
}

status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	status_t status = B_BAD_VALUE;
	if (flatBuffer != nullptr && size >= 0)
		status = Parse(reinterpret_cast<const uint8*>(flatBuffer), static_cast<size_t>(size), 0,
			this);
	// Parse leaves its target as it was on failure, so the promised emptying happens here.
	if (status != B_OK)
		MakeEmpty();
	return status;
}

status_t
BMessage::Unflatten(BDataIO* stream)
{
	// Emptied up front, so each early return below leaves an empty message.
	MakeEmpty();
	if (stream == nullptr)
		return B_BAD_VALUE;

	// Eight bytes cover the magic and the length, which is enough to know how much more to read.
	std::vector<uint8> flat(8);
	status_t status = stream->ReadExactly(flat.data(), flat.size());
	if (status != B_OK)
		return status;
	if (std::memcmp(flat.data(), kMagic, sizeof(kMagic)) != 0)
		return B_BAD_DATA;
	size_t length = Get32(flat.data() + 4);
	if (length < kHeaderSize || length > kMaxFlattenedMessageSize)
		return B_BAD_DATA;

	try {
		while (flat.size() < length) {
			size_t have = flat.size();
			// With a length of 100000 and 8 bytes read, the steps are 65536 and then 34456.
			// Nothing past the stated length is taken, so the stream ends up right behind the
			// message.
			size_t step = std::min(kStreamChunk, length - have);
			flat.resize(have + step);
			status = stream->ReadExactly(flat.data() + have, step);
			if (status != B_OK)
				return status;
		}
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return Unflatten(reinterpret_cast<const char*>(flat.data()), static_cast<ssize_t>(flat.size()));
}
