// Platform-internal: how wide and how tall text is in the fonts the running
// display draws controls with, so that the model lays out labels that fit.
// A display that draws no text (headless) keeps FixedFontMetrics, which make
// every layout the same on every machine.
#ifndef FONT_METRICS_H
#define FONT_METRICS_H

#include <cmath>

#include <SupportDefs.h>

namespace BPrivate {

// The vertical extent of a line of text: above the base line, below it,
// and the gap to the next line.
struct FontExtent {
	float ascent = 0;
	float descent = 0;
	float leading = 0;
};

class FontMetrics {
public:
	// The advance of the first length bytes of the UTF-8 string at the
	// size, rounded up to a whole pixel; may be called on any thread.
	virtual float StringWidth(const char* string, int32 length, float size) const = 0;
	virtual FontExtent Extent(float size) const = 0;

protected:
	virtual ~FontMetrics() = default;
};

// Every character counts as an average-width glyph: half the size per
// UTF-8 character, rounded up to a whole pixel for the string.
class FixedFontMetrics : public FontMetrics {
public:
	float StringWidth(const char* string, int32 length, float size) const override
	{
		int32 count = 0;
		for (int32 i = 0; i < length && string[i] != '\0'; i++) {
			// Continuation bytes of a UTF-8 sequence do not start a character.
			if ((static_cast<unsigned char>(string[i]) & 0xc0) != 0x80)
				count++;
		}
		return std::ceil(count * size * 0.5f);
	}

	FontExtent Extent(float size) const override
	{
		return FontExtent{std::ceil(size * 0.8f), std::ceil(size * 0.25f), std::ceil(size * 0.1f)};
	}
};

// The running display's metrics (starting the display on first use, as
// display_server does); the fixed ones when it has none of its own.
const FontMetrics& font_metrics();

}  // namespace BPrivate

#endif
