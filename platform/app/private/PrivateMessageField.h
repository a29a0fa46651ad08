// Platform-internal (not for application code): how a message keeps its
// fields in memory, shared by Message.cpp and MessageFlatten.cpp.
#ifndef PRIVATE_MESSAGE_FIELD_H
#define PRIVATE_MESSAGE_FIELD_H

#include <Message.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

// Values are kept as their flattened bytes, which on a little-endian machine
// with IEEE floats are also the in-memory bytes of the typed values.
static_assert(std::endian::native == std::endian::little, "the message code assumes little-endian");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
	"the message code assumes IEEE 754 floats");

struct BMessage::Field {
	std::string name;
	type_code type;
	bool fixedSize;
	// Each value's bytes. A string value includes its terminating NUL; a
	// message value is a complete flattened message.
	std::vector<std::string> values;
};

namespace BPrivate {

// A field name is at most this many bytes (its length is one byte in the
// flattened form).
constexpr size_t kMaxFieldNameLength = 255;

// The largest flattened message a reader accepts or a writer produces.
constexpr size_t kMaxFlattenedMessageSize = 64 * 1024 * 1024;

// Messages inside messages inside ... deeper than this are refused, so a
// hostile file cannot exhaust the stack.
constexpr int32 kMaxMessageNestingDepth = 64;

// The byte size every value of `type` must have, or 0 when the type's values
// may have any size.
size_t fixed_size_of_type(type_code type);

}

#endif
