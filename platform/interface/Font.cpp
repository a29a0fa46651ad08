/*
 * Pairs a stored size with the display's metrics: each measuring call passes fSize to
 * BPrivate::font_metrics(). The three global fonts are all default-constructed, so they measure
 * text alike.
 */
#include <Font.h>

#include <cmath>
#include <cstring>

#include <FontMetrics.h>

namespace {

const float kDefaultSize = 12.0f;

const BFont kPlainFont;
const BFont kBoldFont;
const BFont kFixedFont;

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
	// NaN, infinity, zero and negative sizes leave the old size in place, so no such size reaches
	// the metrics through this setter.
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
	// The length counts bytes, not characters: a two-byte UTF-8 letter adds 2.
	return StringWidth(string, static_cast<int32>(std::strlen(string)));
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == nullptr || length <= 0)
		return 0;
	return BPrivate::font_metrics().StringWidth(string, length, fSize);
}

void
BFont::GetHeight(font_height* height) const
{
	if (height == nullptr)
		return;
	BPrivate::FontExtent extent = BPrivate::font_metrics().Extent(fSize);
	height->ascent = extent.ascent;
	height->descent = extent.descent;
	height->leading = extent.leading;
}
