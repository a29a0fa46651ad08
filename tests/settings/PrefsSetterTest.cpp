// The add-or-replace setters of the settings store, one table row each.
#include "Prefs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "CaseName.h"
#include "MessageTypeCases.h"
#include "TempSettingsDir.h"

namespace {

// One setter with its three test values hidden behind functions, so that rows of different value
// types fit in one vector. The last int of each function is k, the number of a value from 0 to 2,
// not an index in the message.
struct SetterCase {
	std::string label;
	type_code type;
	std::function<status_t(Prefs&, const char*, int)> set;
	// Always appends, past the setter under test; a test uses it to put a second value under the
	// key.
	std::function<status_t(BMessage&, const char*, int)> add;
	// B_OK when the value at the index is value k.
	std::function<status_t(const BMessage&, const char*, int32, int)> find;
};

// gtest finds this by argument type and prints the label in its messages instead of the bytes of
// the struct.
void
PrintTo(const SetterCase& c, std::ostream* out)
{
	*out << c.label;
}

// T is named at each call, because a braced list of values cannot tell the compiler its type; the
// other parameters are deduced from the lambdas.
template <typename T, typename Set, typename Add, typename Find, typename Equal>
SetterCase
Make(std::string label, type_code type, std::array<T, 3> values, Set set, Add add, Find find,
	Equal equal)
{
	SetterCase c;
	c.label = std::move(label);
	c.type = type;
	// [=] copies the values and the function into the closure, which outlives this call. k is not
	// checked against the size of the array.
	c.set = [=](Prefs& p, const char* n, int k) { return set(p, n, values[k]); };
	c.add = [=](BMessage& m, const char* n, int k) { return add(m, n, values[k]); };
	c.find = value_finder(values, find, equal);
	return c;
}

std::vector<SetterCase>
AllSetters()
{
	using P = Prefs;
	using M = BMessage;
	// The three differ in their `what` codes, and `one` also holds a field, so a copy that lost
	// its contents would be noticed.
	BMessage one('ONE_'), two('TWO_'), three('THRE');
	one.AddInt32("n", 1);
	std::vector<SetterCase> cases;
	cases.push_back(Make<BRect>(
		"SetRect", B_RECT_TYPE, {BRect(10, 40, 320, 200), BRect(1, 2, 3, 4), BRect(5, 6, 7, 8)},
		[](P& p, const char* n, BRect v) { return p.SetRect(n, v); },
		[](M& m, const char* n, BRect v) { return m.AddRect(n, v); },
		[](const M& m, const char* n, int32 i, BRect* o) { return m.FindRect(n, i, o); },
		same_value<BRect>));
	cases.push_back(Make<BPoint>(
		"SetPoint", B_POINT_TYPE, {BPoint(1, 2), BPoint(3, 4), BPoint(5, 6)},
		[](P& p, const char* n, BPoint v) { return p.SetPoint(n, v); },
		[](M& m, const char* n, BPoint v) { return m.AddPoint(n, v); },
		[](const M& m, const char* n, int32 i, BPoint* o) { return m.FindPoint(n, i, o); },
		same_value<BPoint>));
	// The values are held as std::string, and only the setter is given a C string.
	cases.push_back(Make<std::string>(
		"SetString", B_STRING_TYPE, {"first", "second", "third"},
		[](P& p, const char* n, const std::string& v) { return p.SetString(n, v.c_str()); },
		[](M& m, const char* n, const std::string& v) { return m.AddString(n, v); },
		[](const M& m, const char* n, int32 i, std::string* o) { return m.FindString(n, i, o); },
		same_value<std::string>));
	cases.push_back(Make<double>(
		"SetDouble", B_DOUBLE_TYPE, {1.5, 2.5, 3.5},
		[](P& p, const char* n, double v) { return p.SetDouble(n, v); },
		[](M& m, const char* n, double v) { return m.AddDouble(n, v); },
		[](const M& m, const char* n, int32 i, double* o) { return m.FindDouble(n, i, o); },
		same_value<double>));
	cases.push_back(Make<float>(
		"SetFloat", B_FLOAT_TYPE, {1.5f, 2.5f, 3.5f},
		[](P& p, const char* n, float v) { return p.SetFloat(n, v); },
		[](M& m, const char* n, float v) { return m.AddFloat(n, v); },
		[](const M& m, const char* n, int32 i, float* o) { return m.FindFloat(n, i, o); },
		same_value<float>));
	cases.push_back(Make<int64>(
		"SetInt64", B_INT64_TYPE, {1, 2, 3},
		[](P& p, const char* n, int64 v) { return p.SetInt64(n, v); },
		[](M& m, const char* n, int64 v) { return m.AddInt64(n, v); },
		[](const M& m, const char* n, int32 i, int64* o) { return m.FindInt64(n, i, o); },
		same_value<int64>));
	cases.push_back(Make<int32>(
		"SetInt32", B_INT32_TYPE, {5, 7, 9},
		[](P& p, const char* n, int32 v) { return p.SetInt32(n, v); },
		[](M& m, const char* n, int32 v) { return m.AddInt32(n, v); },
		[](const M& m, const char* n, int32 i, int32* o) { return m.FindInt32(n, i, o); },
		same_value<int32>));
	cases.push_back(Make<int16>(
		"SetInt16", B_INT16_TYPE, {int16(1), int16(2), int16(3)},
		[](P& p, const char* n, int16 v) { return p.SetInt16(n, v); },
		[](M& m, const char* n, int16 v) { return m.AddInt16(n, v); },
		[](const M& m, const char* n, int32 i, int16* o) { return m.FindInt16(n, i, o); },
		same_value<int16>));
	cases.push_back(Make<int8>(
		"SetInt8", B_INT8_TYPE, {int8(1), int8(2), int8(3)},
		[](P& p, const char* n, int8 v) { return p.SetInt8(n, v); },
		[](M& m, const char* n, int8 v) { return m.AddInt8(n, v); },
		[](const M& m, const char* n, int32 i, int8* o) { return m.FindInt8(n, i, o); },
		same_value<int8>));
	// A bool has just two values, so values 0 and 2 are the same. The replacing test still works:
	// index 0 holds false before the last set and must be true after it.
	cases.push_back(Make<bool>(
		"SetBool", B_BOOL_TYPE, {true, false, true},
		[](P& p, const char* n, bool v) { return p.SetBool(n, v); },
		[](M& m, const char* n, bool v) { return m.AddBool(n, v); },
		[](const M& m, const char* n, int32 i, bool* o) { return m.FindBool(n, i, o); },
		same_value<bool>));
	// The `what` codes are compared as well as the fields, since `two` and `three` are both
	// without fields and differ in nothing else.
	cases.push_back(Make<BMessage>(
		"SetMessage", B_MESSAGE_TYPE, {one, two, three},
		[](P& p, const char* n, const BMessage& v) { return p.SetMessage(n, &v); },
		[](M& m, const char* n, const BMessage& v) { return m.AddMessage(n, &v); },
		[](const M& m, const char* n, int32 i, BMessage* o) { return m.FindMessage(n, i, o); },
		[](const BMessage& a, const BMessage& b) { return a.what == b.what && a.HasSameData(b); }));
	// The type code comes from the flattened class itself, not from one of the system's B_
	// constants.
	cases.push_back(Make<TestLabel>(
		"SetFlat", TestLabel::kType, {TestLabel("one"), TestLabel("two"), TestLabel("three")},
		[](P& p, const char* n, const TestLabel& v) { return p.SetFlat(n, &v); },
		[](M& m, const char* n, const TestLabel& v) { return m.AddFlat(n, &v); },
		[](const M& m, const char* n, int32 i, TestLabel* o) { return m.FindFlat(n, i, o); },
		same_value<TestLabel>));
	return cases;
}

// fDir is a member so that it is made before the Prefs in a test body and removed after it; the
// store writes its file when it ends and needs the directory until then.
class PrefsSetterTest : public testing::TestWithParam<SetterCase> {
protected:
	TempSettingsDir fDir;
};

}

TEST_P(PrefsSetterTest, AppendsWhenAbsentThenReplacesIndexZeroOnly)
{
	const SetterCase& c = GetParam();
	Prefs prefs;

	// The key is absent, so the setter has to add it: the key now holds value 0 alone.
	ASSERT_EQ(c.set(prefs, "key", 0), B_OK);
	EXPECT_EQ(count_of(prefs, "key"), 1);
	EXPECT_EQ(c.find(prefs, "key", 0, 0), B_OK);

	// The key exists now, so the count must stay 1 while value 1 takes the place of value 0.
	ASSERT_EQ(c.set(prefs, "key", 1), B_OK);
	EXPECT_EQ(count_of(prefs, "key"), 1);
	EXPECT_EQ(c.find(prefs, "key", 0, 1), B_OK);

	// The key goes from value 1 alone to values 1 and 2, and the set then makes that 0 and 2. A
	// setter that removed the whole key first would leave a count of 1.
	ASSERT_EQ(c.add(prefs, "key", 2), B_OK);
	ASSERT_EQ(c.set(prefs, "key", 0), B_OK);
	EXPECT_EQ(count_of(prefs, "key"), 2);
	EXPECT_EQ(c.find(prefs, "key", 0, 0), B_OK);
	EXPECT_EQ(c.find(prefs, "key", 1, 2), B_OK);
}

TEST_P(PrefsSetterTest, AKeyOfAnotherTypeIsRefusedAndKept)
{
	const SetterCase& c = GetParam();
	Prefs prefs;
	// The key must hold a type other than the setter's own. A string serves for the other rows,
	// but SetString needs a number there.
	if (c.type == B_STRING_TYPE)
		ASSERT_EQ(prefs.AddInt32("key", 3), B_OK);
	else
		ASSERT_EQ(prefs.AddString("key", "other"), B_OK);
	// Copies only the message part of the store, after the key was added and before the refused
	// set, to compare with below.
	BMessage before(prefs);

	EXPECT_EQ(c.set(prefs, "key", 0), B_BAD_TYPE);
	EXPECT_TRUE(prefs.HasSameData(before));
}

// Each row of AllSetters runs through both tests above, so a new setter needs only a new row
// there.
INSTANTIATE_TEST_SUITE_P(EverySetter, PrefsSetterTest, testing::ValuesIn(AllSetters()),
	NameByLabel());
