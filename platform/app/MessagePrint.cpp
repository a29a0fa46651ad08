// A plain dump of a message for debugging: names, types, values.
#include <Message.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "PrivateMessageField.h"

namespace {

// Four-character codes print as 'ABCD' when printable, else in hex.
void
PrintCode(uint32 code)
{
	// The highest byte comes first, so 0x44415441 prints as 'DATA'.
	char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
		static_cast<char>(code >> 8), static_cast<char>(code), '\0'};
	for (int i = 0; i < 4; i++) {
		// The cast matters: isprint is undefined for negative values other than EOF, which a
		// signed char can hold.
		if (!std::isprint(static_cast<unsigned char>(text[i]))) {
			std::printf("0x%08" PRIx32, code);
			return;
		}
	}
	std::printf("'%s'", text);
}

// Copies the bytes out because a string's data need not be aligned for T. The value must hold at
// least sizeof(T) bytes, as nothing is checked here.
template <typename T>
T
Load(const std::string& value)
{
	T result;
	std::memcpy(&result, value.data(), sizeof(T));
	return result;
}

}

void
BMessage::PrintToStream() const
{
	PrintFields(0);
}

void
BMessage::PrintFields(int indent) const
{
	std::printf("BMessage(");
	PrintCode(what);
	std::printf(") {\n");
	for (const Field& field : fFields) {
		// The star takes the width from the argument, so an empty string padded to indent + 4
		// makes the indentation.
		std::printf("%*s%s, type = ", indent + 4, "", field.name.c_str());
		PrintCode(field.type);
		std::printf(", count = %zu\n", field.values.size());
		for (size_t i = 0; i < field.values.size(); i++) {
			const std::string& value = field.values[i];
			std::printf("%*s[%zu] ", indent + 8, "", i);
			switch (field.type) {
				case B_STRING_TYPE:
				case B_MIME_STRING_TYPE:
					std::printf("\"%s\"\n", value.c_str());
					break;
				case B_BOOL_TYPE:
					std::printf("%s\n", value[0] != 0 ? "true" : "false");
					break;
				case B_INT8_TYPE:
					std::printf("%d\n", Load<int8>(value));
					break;
				case B_INT16_TYPE:
					std::printf("%d\n", Load<int16>(value));
					break;
				case B_INT32_TYPE:
					std::printf("%" PRId32 "\n", Load<int32>(value));
					break;
				case B_INT64_TYPE:
					std::printf("%" PRId64 "\n", Load<int64>(value));
					break;
				case B_FLOAT_TYPE:
					std::printf("%g\n", static_cast<double>(Load<float>(value)));
					break;
				case B_DOUBLE_TYPE:
					std::printf("%g\n", Load<double>(value));
					break;
				case B_POINTER_TYPE:
					std::printf("0x%" PRIx64 "\n", Load<uint64>(value));
					break;
				case B_POINT_TYPE: {
					float xy[2];
					std::memcpy(xy, value.data(), sizeof(xy));
					std::printf("BPoint(x:%.1f, y:%.1f)\n", xy[0], xy[1]);
					break;
				}
				case B_RECT_TYPE: {
					float edges[4];
					std::memcpy(edges, value.data(), sizeof(edges));
					std::printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", edges[0], edges[1],
						edges[2], edges[3]);
					break;
				}
				case B_MESSAGE_TYPE: {
					BMessage nested;
					// Nested messages are stored flattened and are unpacked again for printing.
					// The nested heading follows the index on the same line, while its fields and
					// closing brace are indented to match.
					if (nested.Unflatten(value.data(), static_cast<ssize_t>(value.size())) == B_OK)
						nested.PrintFields(indent + 8);
					else
						std::printf("(unreadable message)\n");
					break;
				}
				// Types without a case of their own show only their size, so arbitrary bytes never
				// reach the terminal.
				default:
					std::printf("%zu bytes\n", value.size());
					break;
			}
		}
	}
	std::printf("%*s}\n", indent, "");
}
