#include <Font.h>

#include <cmath>
#include <cstring>

namespace {

const float kDefaultSize = 12.0f;

const BFont kPlainFont;
const BFont kBoldFont;
const BFont kFixedFont;

int32
count_characters(const char* string, int32 length)
{
	int32 count = 0;
	for (int32 i = 0; i < length && string[i] != '\0'; i++) {
		// Continuation bytes of a UTF-8 sequence do not start a character.
		if ((static_cast<unsigned char>(string[i]) & 0xc0) != 0x80)
			count++;
	}
	return count;
}

}  // namespace

const BFont* be_plain_font = &kPlainFont;
const BFont* be_bold_font = &kBoldFont;
const BFont* be_fixed_font = &kFixedFont;

BFont::BFont(const BFont& font) = default;

BFont::BFont(const BFont* font) : fSize(font != nullptr ? font->fSize : kDefaultSize)
{
}

BFont& BFont::operator=(const BFont& font) = default;

void
BFont::SetSize(float size)
{
	if (std::isfinite(size) && size > 0)
		fSize = size;
}

float
BFont::Size() const
{
	return fSize;
}

float
BFont::StringWidth(const char* string) const
{
	if (string == nullptr)
		return 0;
	return StringWidth(string, static_cast<int32>(std::strlen(string)));
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == nullptr || length <= 0)
		return 0;
	return std::ceil(count_characters(string, length) * fSize * 0.5f);
}
