#include <StringItem.h>

namespace {
// Row height of one line of the plain font; the display layer lays rows out
// with the same figure, so items agree with it without measuring glyphs.
const float kLineHeight = 16.0f;
}

BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded) :
	BListItem(outlineLevel, expanded),
	fText(text != nullptr ? text : "")
{
}

BStringItem::~BStringItem() = default;

void
BStringItem::DrawItem(BView*, BRect, bool)
{
	// The display layer shows Text() itself; there is nothing to draw here.
}

void
BStringItem::SetText(const char* text)
{
	fText = text != nullptr ? text : "";
}

const char*
BStringItem::Text() const
{
	return fText.c_str();
}

void
BStringItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	SetHeight(kLineHeight);
}
