// The field calls of a message, the same checks over every value type.
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaseName.h"
#include "MessageTypeCases.h"

namespace {

// Each TEST_P body runs once per value type. In find and replace the last number picks one of the
// case's sample values and the one before it is the index, so find(message, "field", 1, 2) expects
// sample 2 at index 1.
class MessageFieldTest : public testing::TestWithParam<MessageTypeCase> {};

// A field of some other type than the case's, for the mismatch checks.
void
AddForeignField(BMessage& message, const MessageTypeCase& c, const char* name)
{
	// The int32 case gets a string and all others get an int32, so the types always differ. The
	// ASSERT macros require a function returning void, hence no result.
	if (c.type == B_INT32_TYPE)
		ASSERT_EQ(message.AddString(name, "foreign"), B_OK);
	else
		ASSERT_EQ(message.AddInt32(name, 7), B_OK);
}

}

TEST_P(MessageFieldTest, AddAppendsAndFindReadsEachIndex)
{
	const MessageTypeCase& c = GetParam();
	BMessage message('TEST');
	ASSERT_EQ(c.add(message, "field", 0), B_OK);
	ASSERT_EQ(c.add(message, "field", 1), B_OK);

	EXPECT_EQ(c.find(message, "field", 0, 0), B_OK);
	EXPECT_EQ(c.find(message, "field", 1, 1), B_OK);
	// With two values, 2 is the first index past the end. A bad index and an unknown name give
	// different errors.
	EXPECT_EQ(c.find(message, "field", 2, 0), B_BAD_INDEX);
	EXPECT_EQ(c.find(message, "field", -1, 0), B_BAD_INDEX);
	EXPECT_EQ(c.find(message, "absent", 0, 0), B_NAME_NOT_FOUND);

	EXPECT_TRUE(c.has(message, "field", 0));
	EXPECT_TRUE(c.has(message, "field", 1));
	EXPECT_FALSE(c.has(message, "field", 2));
	EXPECT_FALSE(c.has(message, "absent", 0));

	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo("field", &type, &count), B_OK);
	EXPECT_EQ(type, c.type);
	EXPECT_EQ(count, 2);
}

TEST_P(MessageFieldTest, ReplaceOverwritesOnlyItsIndex)
{
	const MessageTypeCase& c = GetParam();
	BMessage message;
	ASSERT_EQ(c.add(message, "field", 0), B_OK);
	ASSERT_EQ(c.add(message, "field", 1), B_OK);

	ASSERT_EQ(c.replace(message, "field", 1, 2), B_OK);
	EXPECT_EQ(c.find(message, "field", 0, 0), B_OK);
	EXPECT_EQ(c.find(message, "field", 1, 2), B_OK);

	EXPECT_EQ(c.replace(message, "field", 2, 0), B_BAD_INDEX);
	EXPECT_EQ(c.replace(message, "absent", 0, 0), B_NAME_NOT_FOUND);
	// A failed replace must neither append a value nor create the field; count_of gives -1 for a
	// name that does not exist.
	EXPECT_EQ(count_of(message, "field"), 2);
	EXPECT_EQ(count_of(message, "absent"), -1);
}

TEST_P(MessageFieldTest, WithoutAnIndexFindAndReplaceMeanTheFirstValue)
{
	const MessageTypeCase& c = GetParam();
	BMessage message;
	EXPECT_EQ(c.replaceFirst(message, "field", 0), B_NAME_NOT_FOUND);
	EXPECT_EQ(c.findFirst(message, "field", 0), B_NAME_NOT_FOUND);
	EXPECT_EQ(count_of(message, "field"), -1);

	// Added in reverse, so that the first value is sample 1. A call that wrongly took the last
	// value would find sample 0 and fail.
	ASSERT_EQ(c.add(message, "field", 1), B_OK);
	ASSERT_EQ(c.add(message, "field", 0), B_OK);
	EXPECT_EQ(c.findFirst(message, "field", 1), B_OK);
	ASSERT_EQ(c.replaceFirst(message, "field", 0), B_OK);
	EXPECT_EQ(c.find(message, "field", 0, 0), B_OK);
	EXPECT_EQ(c.find(message, "field", 1, 0), B_OK);
	EXPECT_EQ(c.findFirst(message, "field", 0), B_OK);
	EXPECT_EQ(count_of(message, "field"), 2);
}

TEST_P(MessageFieldTest, RemoveMovesLaterValuesDownAndDropsAnEmptiedField)
{
	const MessageTypeCase& c = GetParam();
	BMessage message;
	for (int k = 0; k < 3; k++)
		ASSERT_EQ(c.add(message, "field", k), B_OK);

	// Samples 0, 1, 2 become 0, 2 after index 1 goes, then just 2 after index 0 goes. Removing
	// that last value takes the name with it, so the final call reports a missing name and not a
	// bad index.
	EXPECT_EQ(message.RemoveData("field", 3), B_BAD_INDEX);
	ASSERT_EQ(message.RemoveData("field", 1), B_OK);
	EXPECT_EQ(count_of(message, "field"), 2);
	EXPECT_EQ(c.find(message, "field", 0, 0), B_OK);
	EXPECT_EQ(c.find(message, "field", 1, 2), B_OK);

	ASSERT_EQ(message.RemoveData("field", 0), B_OK);
	EXPECT_EQ(c.find(message, "field", 0, 2), B_OK);
	ASSERT_EQ(message.RemoveData("field", 0), B_OK);
	EXPECT_EQ(count_of(message, "field"), -1);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.RemoveData("field", 0), B_NAME_NOT_FOUND);
}

TEST_P(MessageFieldTest, AnotherTypeUnderTheNameFailsAndChangesNothing)
{
	const MessageTypeCase& c = GetParam();
	BMessage message;
	AddForeignField(message, c, "field");
	// A snapshot, so the refused calls below can be shown to have left the whole message
	// unchanged.
	BMessage before(message);

	EXPECT_EQ(c.add(message, "field", 0), B_BAD_TYPE);
	EXPECT_EQ(c.replace(message, "field", 0, 0), B_BAD_TYPE);
	EXPECT_EQ(c.find(message, "field", 0, 0), B_BAD_TYPE);
	EXPECT_FALSE(c.has(message, "field", 0));
	EXPECT_TRUE(message.HasSameData(before));
	EXPECT_EQ(count_of(message, "field"), 1);
}

TEST_P(MessageFieldTest, CopiesAreIndependent)
{
	const MessageTypeCase& c = GetParam();
	BMessage original('ORIG');
	ASSERT_EQ(c.add(original, "field", 0), B_OK);

	BMessage copy(original);
	BMessage assigned;
	assigned = original;
	// Each copy is changed in its own way: a replace would show up in the original's value, an add
	// in its count.
	ASSERT_EQ(c.replace(copy, "field", 0, 1), B_OK);
	ASSERT_EQ(c.add(assigned, "field", 2), B_OK);

	EXPECT_EQ(c.find(original, "field", 0, 0), B_OK);
	EXPECT_EQ(count_of(original, "field"), 1);
	EXPECT_EQ(c.find(copy, "field", 0, 1), B_OK);
	EXPECT_EQ(assigned.what, 'ORIG');
	EXPECT_EQ(count_of(assigned, "field"), 2);
}

// A type added to AllMessageTypeCases gets every TEST_P above without further code.
INSTANTIATE_TEST_SUITE_P(EveryType, MessageFieldTest, testing::ValuesIn(AllMessageTypeCases()),
	NameByLabel());

TEST(MessageFieldRules, AbsentValuesLeaveTheCallersVariablesAlone)
{
	BMessage message;
	message.AddString("text", "value");

	// Preset to a recognisable value, so a failed find that wrote anything would show. Callers can
	// therefore load their defaults first and ignore the error.
	BRect frame(0, 0, -1, -1);
	EXPECT_EQ(message.FindRect("SettingsWindow", &frame), B_NAME_NOT_FOUND);
	EXPECT_EQ(frame, BRect(0, 0, -1, -1));
	int32 number = 99;
	EXPECT_EQ(message.FindInt32("text", &number), B_BAD_TYPE);
	EXPECT_EQ(number, 99);

	// The forms that return the value have no way to report an error: a missing field and one of
	// another type both read as 0, false or null, just like a stored 0.
	EXPECT_EQ(message.FindInt32("UpdateDelay"), 0);
	EXPECT_EQ(message.FindInt32("text"), 0);
	EXPECT_FALSE(message.FindBool("missing"));
	EXPECT_EQ(message.FindString("missing"), nullptr);
	EXPECT_STREQ(message.FindString("text"), "value");
	EXPECT_EQ(message.FindString("text", 1), nullptr);
}

TEST(MessageFieldRules, InfoByTypeAndIndexAndNameCounts)
{
	BMessage message;
	message.AddInt32("a", 1);
	message.AddString("b", "x");
	message.AddString("b", "y");
	message.AddInt32("c", 2);

	// Names are counted, not values: "b" holds two strings but counts once.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(message.CountNames(B_RECT_TYPE), 0);

	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	// The index runs over fields of the requested type only. Index 1 among the int32 fields is
	// "c", while index 1 among all fields is "b".
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "c");
	EXPECT_EQ(type, static_cast<type_code>(B_INT32_TYPE));
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "b");
	EXPECT_EQ(count, 2);
	// A type that is present but has too few fields gives B_BAD_INDEX; a type with no field at all
	// gives B_BAD_TYPE.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type, &count), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_RECT_TYPE, 0, &name, &type, &count), B_BAD_TYPE);

	// Holds the opposite of the expected answer before each call, so a call that left it alone
	// would fail.
	bool fixedSize = true;
	ASSERT_EQ(message.GetInfo("b", &type, &fixedSize), B_OK);
	EXPECT_FALSE(fixedSize);
	ASSERT_EQ(message.GetInfo("a", &type, &fixedSize), B_OK);
	EXPECT_TRUE(fixedSize);

	EXPECT_EQ(message.RemoveName("b"), B_OK);
	EXPECT_EQ(message.RemoveName("b"), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	message.what = 'KEEP';
	// Drops the fields but keeps the what-code.
	EXPECT_EQ(message.MakeEmpty(), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.what, 'KEEP');
}

TEST(MessageFieldRules, RawDataThatWouldBreakTheTypedReadersIsRefused)
{
	BMessage message;
	int16 shortValue = 1;
	const char unterminated[3] = {'a', 'b', 'c'};
	int32 value = 5;
	// Each entry is raw data that does not fit its declared type or is invalid in itself, such as
	// two bytes offered as an int32.
	struct Case {
		const char* label;
		type_code type;
		const void* data;
		ssize_t size;
		status_t expected;
	} cases[] = {
		{"int32 of two bytes", B_INT32_TYPE, &shortValue, 2, B_BAD_VALUE},
		{"string without its NUL", B_STRING_TYPE, unterminated, 3, B_BAD_VALUE},
		{"empty string value", B_STRING_TYPE, "", 0, B_BAD_VALUE},
		{"message that is not one", B_MESSAGE_TYPE, unterminated, 3, B_BAD_VALUE},
		{"any-type field", B_ANY_TYPE, &value, 4, B_BAD_VALUE},
		{"negative size", B_RAW_TYPE, &value, -1, B_BAD_VALUE},
		{"null data", B_RAW_TYPE, nullptr, 4, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		// One message serves all cases, so a refused add that left an empty field behind would be
		// caught at once.
		EXPECT_EQ(message.AddData("field", c.type, c.data, c.size), c.expected) << c.label;
		EXPECT_TRUE(message.IsEmpty()) << c.label;
	}

	// A fixed-size field keeps one size for all its values.
	ASSERT_EQ(message.AddData("fixed", 'FIXD', &value, 4, true), B_OK);
	// The first value fixed the size at 4 bytes, so 2 bytes are refused by add and replace alike.
	// The "loose" field passes false and may mix sizes.
	EXPECT_EQ(message.AddData("fixed", 'FIXD', &shortValue, 2, true), B_BAD_VALUE);
	EXPECT_EQ(message.ReplaceData("fixed", 'FIXD', 0, &shortValue, 2), B_BAD_VALUE);
	ASSERT_EQ(message.AddData("loose", 'LOOS', &value, 4, false), B_OK);
	EXPECT_EQ(message.AddData("loose", 'LOOS', &shortValue, 2, false), B_OK);
}

TEST(MessageFieldRules, NamesAndArgumentsAreChecked)
{
	BMessage message;
	// 255 is the largest length that fits in the single byte FlatBuilder writes for a name's size.
	std::string longest(255, 'n');
	std::string tooLong(256, 'n');
	EXPECT_EQ(message.AddInt32(longest.c_str(), 1), B_OK);
	EXPECT_EQ(message.AddInt32(tooLong.c_str(), 1), B_NAME_TOO_LONG);
	EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddString("s", static_cast<const char*>(nullptr)), B_BAD_VALUE);
	EXPECT_EQ(message.AddMessage("m", nullptr), B_BAD_VALUE);
	EXPECT_EQ(message.AddFlat("f", nullptr), B_BAD_VALUE);
	EXPECT_EQ(message.FindInt32(nullptr, 0, static_cast<int32*>(nullptr)), B_BAD_VALUE);
	// Only the 255-character name was stored; none of the refused calls left a field.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
}

TEST(MessageFieldRules, StringsWithEmbeddedTextSurviveAsCStrings)
{
	BMessage message;
	// The explicit length carries the NUL into the string: 6 + 1 + 5 = 12 characters. Reading back
	// stops at that NUL.
	std::string text("before\0after", 12);
	ASSERT_EQ(message.AddString("s", text), B_OK);
	std::string found;
	ASSERT_EQ(message.FindString("s", &found), B_OK);
	EXPECT_EQ(found, "before");
}

TEST(MessageFieldRules, PrintToStreamListsNamesTypesAndValues)
{
	BMessage inner('INNR');
	inner.AddBool("flag", true);
	BMessage message('Pref');
	message.AddRect("SettingsWindow", BRect(10, 40, 320, 200));
	message.AddInt32("UpdateDelay", 60);
	message.AddString("hostname", "home");
	message.AddMessage("inner", &inner);

	// Output is diverted until GetCapturedStdout, so nothing between the two may return early.
	testing::internal::CaptureStdout();
	message.PrintToStream();
	std::string printed = testing::internal::GetCapturedStdout();

	// Only fragments are searched for, which leaves the order of the lines and the spacing between
	// them open.
	for (const char* expected : {"BMessage('Pref')", "SettingsWindow, type = 'RECT', count = 1",
			 "BRect(l:10.0, t:40.0, r:320.0, b:200.0)", "UpdateDelay, type = 'LONG'", "60",
			 "\"home\"", "BMessage('INNR')", "true"})
		EXPECT_NE(printed.find(expected), std::string::npos) << expected << " in\n" << printed;
}

TEST(MessageFieldRules, HasSameDataIgnoresFieldOrderButNotValues)
{
	BMessage a, b;
	a.AddInt32("x", 1);
	a.AddString("y", "t");
	b.AddString("y", "t");
	b.AddInt32("x", 1);
	EXPECT_TRUE(a.HasSameData(b));
	b.ReplaceInt32("x", 2);
	EXPECT_FALSE(a.HasSameData(b));
	// Restores equality first, so that the extra value under "x" is the only difference left to
	// detect.
	b.ReplaceInt32("x", 1);
	b.AddInt32("x", 1);
	EXPECT_FALSE(a.HasSameData(b));
}
