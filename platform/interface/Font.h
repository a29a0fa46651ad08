// A font: its size and its metrics. The model renders nothing with it; the
// running display draws each view's text at its font's size, and the
// metrics are the display's, so that text laid out with them fits what the
// display draws (the headless display's metrics are fixed and the same on
// every machine).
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

struct font_height {
	float ascent;
	float descent;
	float leading;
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

	// The string's advance in whole pixels (the first length bytes).
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	// A line's extent at this size: above the base line, below it, and the
	// gap to the next line.
	void GetHeight(font_height* height) const;

private:
	float fSize;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif
