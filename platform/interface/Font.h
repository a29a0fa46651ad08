// A font: its size and simple metrics. Nothing is rendered with it; the
// metrics let views and list items lay out text the same way everywhere.
#ifndef FONT_H
#define FONT_H

#include <SupportDefs.h>

// Which properties SetFont copies.
enum : uint32 {
	B_FONT_FAMILY_AND_STYLE = 0x0001,
	B_FONT_SIZE = 0x0002,
	B_FONT_SHEAR = 0x0004,
	B_FONT_ROTATION = 0x0008,
	B_FONT_SPACING = 0x0010,
	B_FONT_ENCODING = 0x0020,
	B_FONT_FACE = 0x0040,
	B_FONT_FLAGS = 0x0080,
	B_FONT_ALL = 0x00ff,
};

class BFont {
public:
	// constexpr so the global fonts are ready before any static initialiser.
	constexpr BFont() : fSize(12.0f) {}
	BFont(const BFont& font);
	explicit BFont(const BFont* font);
	BFont& operator=(const BFont& font);

	void SetSize(float size);
	float Size() const;

	// Every character counts as an average-width glyph: half the size per
	// UTF-8 character, rounded up to a whole pixel for the string.
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;


private:
	float fSize;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif
