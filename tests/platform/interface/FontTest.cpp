// A font's metrics on the headless display: fixed figures, the same on every
// machine, so that every layout test is exact.
#include <gtest/gtest.h>

#include <Font.h>

TEST(Font, HeadlessMetricsAreFixed)
{
	struct {
		const char* text;
		int32 length;
		float size;
		float width;
	} cases[] = {
		{"Hostname:", 9, 12, 54},
		{"Hostname:", 4, 12, 24},           // only the first bytes count
		{"Domain:", 7, 11, 39},             // rounded up to a whole pixel
		{"gr\xc3\xbc\xc3\x9f", 6, 12, 24},  // a character, not a byte, each
		{"", 0, 12, 0},
	};
	for (const auto& one : cases) {
		SCOPED_TRACE(one.text);
		BFont font;
		font.SetSize(one.size);
		EXPECT_EQ(font.StringWidth(one.text, one.length), one.width);
	}
	EXPECT_EQ(be_plain_font->StringWidth(nullptr), 0);

	font_height height;
	BFont font;
	font.SetSize(20);
	font.GetHeight(&height);
	EXPECT_EQ(height.ascent, 16);
	EXPECT_EQ(height.descent, 5);
	EXPECT_EQ(height.leading, 2);
	font.GetHeight(nullptr);
}
