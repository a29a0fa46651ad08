// One entry per value type a message can hold, with three distinct values
// and the add/find/replace/has calls of that type, so that tests can run
// the same checks over every type.
#ifndef MESSAGE_TYPE_CASES_H
#define MESSAGE_TYPE_CASES_H

#include <Flattenable.h>
#include <Message.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A variable-size flattenable: a text with its own type code.
class TestLabel : public BFlattenable {
public:
	// A code apart from the built-in B_..._TYPE constants, so a field of labels is not confused
	// with one of the standard types.
	static constexpr type_code kType = 'TLBL';

	TestLabel() = default;
	explicit TestLabel(std::string text) : text(std::move(text)) {}

	// The size follows the text, so values in one field may differ in length: alpha takes 5 bytes
	// and an empty label takes 0.
	bool IsFixedSize() const override { return false; }
	type_code TypeCode() const override { return kType; }
	ssize_t FlattenedSize() const override { return static_cast<ssize_t>(text.size()); }
	// Writes the bytes of the text without a terminator. A buffer larger than needed is accepted
	// and its tail is left untouched; a smaller one is refused before anything is written.
	status_t Flatten(void* buffer, ssize_t size) const override
	{
		if (size < FlattenedSize())
			return B_BAD_VALUE;
		std::memcpy(buffer, text.data(), text.size());
		return B_OK;
	}
	// With no terminator in the data, the length comes from size alone. A foreign type code is
	// refused before the text is assigned, so the object then keeps its old value.
	status_t Unflatten(type_code code, const void* buffer, ssize_t size) override
	{
		if (code != kType)
			return B_BAD_TYPE;
		text.assign(static_cast<const char*>(buffer), static_cast<size_t>(size));
		return B_OK;
	}
	bool operator==(const TestLabel& other) const { return text == other.text; }

	std::string text;
};

// Hides the C++ type of the value: the calls take the number k instead of the value itself, which
// lets cases for rectangles, strings and messages share one vector and be looped over. The number
// is not range-checked.
struct MessageTypeCase {
	std::string label;
	type_code type;
	// Value k (0, 1 or 2).
	std::function<status_t(BMessage&, const char*, int)> add;
	// The int32 is the position in the field and the last int is the value number, so (m, name, 2,
	// 0) puts value 0 at position 2.
	std::function<status_t(BMessage&, const char*, int32, int)> replace;
	// Finds the value at the index: B_OK when it is value k,
	// B_MISMATCHED_VALUES when it is another, else the call's error.
	std::function<status_t(const BMessage&, const char*, int32, int)> find;
	std::function<bool(const BMessage&, const char*, int32)> has;
};

namespace message_type_cases_detail {

// Turns typed values and typed calls into a MessageTypeCase. The caller names T, because a braced
// list passed for the array cannot supply it; the remaining types are deduced from the arguments.
template<typename T, typename Add, typename Replace, typename Find, typename Has, typename Equal>
MessageTypeCase Make(std::string label, type_code type, std::array<T, 3> values, Add add,
	Replace replace, Find find, Has has, Equal equal)
{
	MessageTypeCase c;
	c.label = std::move(label);
	c.type = type;
	// Captures by copy, so the values and calls live inside the stored function and stay usable
	// after this function and its arguments are gone.
	c.add = [=](BMessage& m, const char* n, int k) { return add(m, n, values[k]); };
	c.replace = [=](BMessage& m, const char* n, int32 i, int k) { return replace(m, n, i, values[k]); };
	c.find = [=](const BMessage& m, const char* n, int32 i, int k) {
		// T needs a default constructor. Starting from a fresh value keeps anything from an
		// earlier find out of the comparison.
		T out{};
		status_t status = find(m, n, i, &out);
		if (status != B_OK)
			return status;
		// An error from the find itself was returned above, so a test can tell a missing value
		// from a wrong one.
		return equal(out, values[k]) ? B_OK : status_t(B_MISMATCHED_VALUES);
	};
	c.has = has;
	return c;
}

// Compares exactly, floating point included: values are stored and fetched without arithmetic, so
// they should come back unchanged.
template<typename T>
bool Equal(const T& a, const T& b)
{
	return a == b;
}

// Derives both fields from one number, so two nested messages differ in their data as well as in
// their what: value 2 gives the int32 2 and the string "2".
inline BMessage Nested(uint32 what, int32 value)
{
	BMessage m(what);
	m.AddInt32("value", value);
	m.AddString("text", std::to_string(value));
	return m;
}

}

// Builds the whole list anew on each call. The lambdas bring the differently named BMessage
// methods to the one shape that Make expects: message, name, index where there is one, then the
// value or a pointer that receives it.
inline std::vector<MessageTypeCase> AllMessageTypeCases()
{
	using namespace message_type_cases_detail;
	using M = BMessage;
	std::vector<MessageTypeCase> cases;

	// Includes fractional and negative coordinates, and the default rectangle, which is invalid
	// and must still be stored as it is.
	cases.push_back(Make<BRect>("rect", B_RECT_TYPE,
		{BRect(10, 40, 320, 200), BRect(-1.5f, 0, 3, 4), BRect()},
		[](M& m, const char* n, BRect v) { return m.AddRect(n, v); },
		[](M& m, const char* n, int32 i, BRect v) { return m.ReplaceRect(n, i, v); },
		[](const M& m, const char* n, int32 i, BRect* o) { return m.FindRect(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasRect(n, i); }, Equal<BRect>));
	cases.push_back(Make<BPoint>("point", B_POINT_TYPE,
		{BPoint(1, 2), BPoint(-3.25f, 4), BPoint(0, 1e9f)},
		[](M& m, const char* n, BPoint v) { return m.AddPoint(n, v); },
		[](M& m, const char* n, int32 i, BPoint v) { return m.ReplacePoint(n, i, v); },
		[](const M& m, const char* n, int32 i, BPoint* o) { return m.FindPoint(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasPoint(n, i); }, Equal<BPoint>));
	// Lengths of 11, 0 and 1500 make a replacement shrink or grow the stored value. The text is
	// passed as a C string, so these values must not contain a zero byte.
	cases.push_back(Make<std::string>("string", B_STRING_TYPE,
		{std::string("a@b.example"), std::string(""), std::string(1500, 'x')},
		[](M& m, const char* n, const std::string& v) { return m.AddString(n, v.c_str()); },
		[](M& m, const char* n, int32 i, const std::string& v) { return m.ReplaceString(n, i, v.c_str()); },
		[](const M& m, const char* n, int32 i, std::string* o) { return m.FindString(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasString(n, i); }, Equal<std::string>));
	// The second value lies far outside the range of a float, so a path that narrowed a double on
	// the way would be noticed.
	cases.push_back(Make<double>("double", B_DOUBLE_TYPE, {3.5, -1e300, 0.0},
		[](M& m, const char* n, double v) { return m.AddDouble(n, v); },
		[](M& m, const char* n, int32 i, double v) { return m.ReplaceDouble(n, i, v); },
		[](const M& m, const char* n, int32 i, double* o) { return m.FindDouble(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasDouble(n, i); }, Equal<double>));
	// All three values are exact in binary, so the comparison needs no tolerance.
	cases.push_back(Make<float>("float", B_FLOAT_TYPE, {1.25f, -7.0f, 0.0f},
		[](M& m, const char* n, float v) { return m.AddFloat(n, v); },
		[](M& m, const char* n, int32 i, float v) { return m.ReplaceFloat(n, i, v); },
		[](const M& m, const char* n, int32 i, float* o) { return m.FindFloat(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasFloat(n, i); }, Equal<float>));
	// The limits of the type do not fit in 32 bits, so a store or find that cut the value short
	// would give a mismatch.
	cases.push_back(Make<int64>("int64", B_INT64_TYPE, {INT64_MIN, 42, INT64_MAX},
		[](M& m, const char* n, int64 v) { return m.AddInt64(n, v); },
		[](M& m, const char* n, int32 i, int64 v) { return m.ReplaceInt64(n, i, v); },
		[](const M& m, const char* n, int32 i, int64* o) { return m.FindInt64(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasInt64(n, i); }, Equal<int64>));
	cases.push_back(Make<int32>("int32", B_INT32_TYPE, {60, INT32_MIN, -1},
		[](M& m, const char* n, int32 v) { return m.AddInt32(n, v); },
		[](M& m, const char* n, int32 i, int32 v) { return m.ReplaceInt32(n, i, v); },
		[](const M& m, const char* n, int32 i, int32* o) { return m.FindInt32(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasInt32(n, i); }, Equal<int32>));
	cases.push_back(Make<int16>("int16", B_INT16_TYPE, {int16(-2), int16(32767), int16(1)},
		[](M& m, const char* n, int16 v) { return m.AddInt16(n, v); },
		[](M& m, const char* n, int32 i, int16 v) { return m.ReplaceInt16(n, i, v); },
		[](const M& m, const char* n, int32 i, int16* o) { return m.FindInt16(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasInt16(n, i); }, Equal<int16>));
	// Both ends of the range appear here, so a lost sign shows up: -128 read as unsigned would be
	// 128.
	cases.push_back(Make<int8>("int8", B_INT8_TYPE, {int8(-128), int8(5), int8(127)},
		[](M& m, const char* n, int8 v) { return m.AddInt8(n, v); },
		[](M& m, const char* n, int32 i, int8 v) { return m.ReplaceInt8(n, i, v); },
		[](const M& m, const char* n, int32 i, int8* o) { return m.FindInt8(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasInt8(n, i); }, Equal<int8>));
	// A bool has two values only; the third repeats the first.
	cases.push_back(Make<bool>("bool", B_BOOL_TYPE, {true, false, true},
		[](M& m, const char* n, bool v) { return m.AddBool(n, v); },
		[](M& m, const char* n, int32 i, bool v) { return m.ReplaceBool(n, i, v); },
		[](const M& m, const char* n, int32 i, bool* o) { return m.FindBool(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasBool(n, i); }, Equal<bool>));
	// Static, so the addresses stay valid after the return and are the same on each call. They
	// serve as three distinct pointers; the integers behind them are not read.
	static int anchors[3];
	cases.push_back(Make<void*>("pointer", B_POINTER_TYPE,
		{static_cast<void*>(&anchors[0]), static_cast<void*>(&anchors[1]), static_cast<void*>(&anchors[2])},
		[](M& m, const char* n, void* v) { return m.AddPointer(n, v); },
		[](M& m, const char* n, int32 i, void* v) { return m.ReplacePointer(n, i, v); },
		[](const M& m, const char* n, int32 i, void** o) { return m.FindPointer(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasPointer(n, i); }, Equal<void*>));
	// The comparison checks what separately from the fields, since two messages may hold the same
	// data under different codes. The third value has no fields at all.
	cases.push_back(Make<BMessage>("message", B_MESSAGE_TYPE,
		{Nested('ONE_', 1), Nested('TWO_', 2), BMessage('EMPT')},
		[](M& m, const char* n, const BMessage& v) { return m.AddMessage(n, &v); },
		[](M& m, const char* n, int32 i, const BMessage& v) { return m.ReplaceMessage(n, i, &v); },
		[](const M& m, const char* n, int32 i, BMessage* o) { return m.FindMessage(n, i, o); },
		[](const M& m, const char* n, int32 i) { return m.HasMessage(n, i); },
		[](const BMessage& a, const BMessage& b) { return a.what == b.what && a.HasSameData(b); }));
	// HasFlat wants a flattenable object besides the name and index, so the lambda makes a
	// throwaway label to pass along. The middle value flattens to zero bytes.
	cases.push_back(Make<TestLabel>("flat", TestLabel::kType,
		{TestLabel("alpha"), TestLabel(""), TestLabel("gamma")},
		[](M& m, const char* n, const TestLabel& v) { return m.AddFlat(n, &v); },
		[](M& m, const char* n, int32 i, const TestLabel& v) { return m.ReplaceFlat(n, i, &v); },
		[](const M& m, const char* n, int32 i, TestLabel* o) { return m.FindFlat(n, i, o); },
		[](const M& m, const char* n, int32 i) { TestLabel probe; return m.HasFlat(n, i, &probe); },
		Equal<TestLabel>));
	// The explicit length matters: the first value begins with a zero byte, and without the 3 the
	// string would be built empty. The second value is data of zero length.
	cases.push_back(Make<std::string>("raw data", B_RAW_TYPE,
		{std::string("\x00\x01\x02", 3), std::string(), std::string("\xff", 1)},
		[](M& m, const char* n, const std::string& v) {
			// The last argument says that the values are not of a fixed size, as they are 3, 0 and
			// 1 bytes long.
			return m.AddData(n, B_RAW_TYPE, v.data(), static_cast<ssize_t>(v.size()), false);
		},
		[](M& m, const char* n, int32 i, const std::string& v) {
			return m.ReplaceData(n, B_RAW_TYPE, i, v.data(), static_cast<ssize_t>(v.size()));
		},
		[](const M& m, const char* n, int32 i, std::string* o) {
			const void* data;
			ssize_t size;
			status_t status = m.FindData(n, B_RAW_TYPE, i, &data, &size);
			// FindData hands out a pointer into the message's own storage, so the bytes are copied
			// before the message can change. After an error, data and size are not used and the
			// output stays as it was.
			if (status == B_OK)
				o->assign(static_cast<const char*>(data), static_cast<size_t>(size));
			return status;
		},
		[](const M& m, const char* n, int32 i) { return m.HasData(n, B_RAW_TYPE, i); },
		Equal<std::string>));
	return cases;
}

#endif
