// Names and peers' texts as the console and the desktop show them.
#include <gtest/gtest.h>

#include <string>

#include "HostileNames.h"
#include "PrintableText.h"

TEST(PrintableText, ALineKeepsEveryCharacterThatOnlyShows)
{
	for (const HostileName& entry : hostile_names()) {
		SCOPED_TRACE(entry.what);
		EXPECT_EQ(PrintableText::Line(entry.name), entry.shown);
	}
	// The edges of what stays: the last code point, the first and last of
	// each length, and a character cut at the end of the text.
	EXPECT_EQ(PrintableText::Line("\u00a0\u07ff\u0800\uffff\U00010000\U0010ffff"),
		"\u00a0\u07ff\u0800\uffff\U00010000\U0010ffff");
	// The neighbours of the controls only show.
	EXPECT_EQ(PrintableText::Line("\u061b\u061d\u200d\u2010\u2027\u202f\u2065\u206a"),
		"\u061b\u061d\u200d\u2010\u2027\u202f\u2065\u206a");
	EXPECT_EQ(PrintableText::Line("\xf4\x90\x80\x80"), "????");
	EXPECT_EQ(PrintableText::Line("\xe2\x82"), "??");
	EXPECT_EQ(PrintableText::Line(std::string("a\0b", 3)), "a?b");
}

TEST(PrintableText, AsciiKeepsPrintableAsciiOnly)
{
	EXPECT_EQ(PrintableText::Ascii("203.0.113.7"), "203.0.113.7");
	EXPECT_EQ(PrintableText::Ascii("b\xc3\xbcro\x1b\x7f~"), "b??ro??~");
}
