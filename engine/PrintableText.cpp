#include "PrintableText.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the well-formed UTF-8 character at text[at] and its code
// point, or 0 when the bytes there form none (overlong forms, surrogates and
// code points past U+10FFFF included).
size_t
DecodeCharacter(const std::string& text, size_t at, uint32_t& codePoint)
{
	const auto byte = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
	const unsigned char first = byte(at);
	size_t length = 0;
	uint32_t lowest = 0;
	if (first >= 0xc2 && first <= 0xdf) {
		length = 2;
		codePoint = first & 0x1f;
		lowest = 0x80;
	} else if (first >= 0xe0 && first <= 0xef) {
		length = 3;
		codePoint = first & 0x0f;
		lowest = 0x800;
	} else if (first >= 0xf0 && first <= 0xf4) {
		length = 4;
		codePoint = first & 0x07;
		lowest = 0x10000;
	} else {
		return 0;
	}
	if (text.size() - at < length)
		return 0;
	for (size_t index = 1; index < length; index++) {
		const unsigned char next = byte(at + index);
		if ((next & 0xc0) != 0x80)
			return 0;
		codePoint = (codePoint << 6) | (next & 0x3f);
	}
	if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
		return 0;
	return length;
}

// Characters that act instead of showing: C1 controls (a terminal may take
// U+009B for an escape), line breaks, and the bidirectional controls that
// reorder the text around them.
bool
ActsInsteadOfShowing(uint32_t codePoint)
{
	return codePoint <= 0x9f || codePoint == 0x061c || codePoint == 0x200e || codePoint == 0x200f
		|| (codePoint >= 0x2028 && codePoint <= 0x202e)
		|| (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace

std::string
PrintableText::Ascii(const std::string& text)
{
	return Filter(text, false);
}

std::string
PrintableText::Line(const std::string& text)
{
	return Filter(text, true);
}

std::string
PrintableText::Filter(const std::string& text, bool keepCharacters)
{
	std::string shown;
	shown.reserve(text.size());
	for (size_t at = 0; at < text.size();) {
		const unsigned char first = static_cast<unsigned char>(text[at]);
		if (first >= 0x20 && first < 0x7f) {
			shown += text[at++];
			continue;
		}
		uint32_t codePoint = 0;
		const size_t length = first >= 0x80 && keepCharacters ? DecodeCharacter(text, at, codePoint)
															  : 0;
		if (length > 0 && !ActsInsteadOfShowing(codePoint))
			shown.append(text, at, length);
		else
			shown += '?';
		// A byte that starts no character stands alone: what follows it
		// may still be whole.
		at += length > 0 ? length : 1;
	}
	return shown;
}
