// The fields of a message: typed, named, each an ordered array of values.
// The flattened form lives in MessageFlatten.cpp.
#include <Message.h>

#include <cstring>

#include <Flattenable.h>

#include "PrivateMessageField.h"

using BPrivate::kMaxFieldNameLength;

namespace BPrivate {

// Gives the byte size that a value of the type must have, or 0 when the type has no set size, as
// with strings and nested messages. A point is two 4-byte floats, so 8; a rect is four, so 16.
size_t
fixed_size_of_type(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_INT8_TYPE:
		case B_CHAR_TYPE:
			return 1;
		case B_INT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_POINT_TYPE:
		case B_POINTER_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		default:
			return 0;
	}
}

}

namespace {

// The sign is tested first, so the cast to size_t never sees a negative index. With a count of 3,
// the indexes 0 to 2 pass, and with a count of 0 none does.
bool
ValidIndex(int32 index, size_t count)
{
	return index >= 0 && static_cast<size_t>(index) < count;
}

// Pointers travel as 8 bytes whatever the machine's pointer size.
uint64
PointerBits(const void* pointer)
{
	return static_cast<uint64>(reinterpret_cast<uintptr_t>(pointer));
}

}

// #pragma mark - construction

BMessage::BMessage() : what(0)
{
}

BMessage::BMessage(uint32 command) : what(command)
{
}

// Fields are copied by value, but the reply target is shared with the original. BLooper::Post()
// therefore gives its queued copy a new one.
BMessage::BMessage(const BMessage& other) :
	what(other.what),
	fFields(other.fFields),
	fReplyTarget(other.fReplyTarget)
{
}

BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		what = other.what;
		fFields = other.fFields;
		fReplyTarget = other.fReplyTarget;
	}
	return *this;
}

BMessage::~BMessage() = default;

// #pragma mark - private lookup

BMessage::Field*
BMessage::FindField(const char* name)
{
	// Reuses the const lookup. Casting the const away again is fine because this overload is
	// called on a non-const message.
	return const_cast<Field*>(static_cast<const BMessage*>(this)->FindField(name));
}

// A linear search for an exact name. AddData() adds to an existing field instead of creating a
// second one, so the first match is the one wanted. The pointer goes stale as soon as a field is
// added or removed.
const BMessage::Field*
BMessage::FindField(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	for (const Field& field : fFields) {
		if (field.name == name)
			return &field;
	}
	return nullptr;
}

// The lookup behind the typed Find and Has methods. The checks run in a fixed order that decides
// the error: no name, no such field, wrong type, bad index. B_ANY_TYPE accepts whatever type the
// field has. The data pointer leads into the message's own storage, so it is valid only until that
// value changes or goes away.
status_t
BMessage::FindValue(const char* name, type_code type, int32 index, const void** data,
	ssize_t* numBytes) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (!ValidIndex(index, field->values.size()))
		return B_BAD_INDEX;
	const std::string& value = field->values[static_cast<size_t>(index)];
	if (data != nullptr)
		*data = value.data();
	if (numBytes != nullptr)
		*numBytes = static_cast<ssize_t>(value.size());
	return B_OK;
}

// Copies a value of known size out of the message. The lookup comes before the null test, so a
// missing field reports B_NAME_NOT_FOUND even when value is nullptr.
status_t
BMessage::FindFixed(const char* name, type_code type, int32 index, void* value, size_t size) const
{
	const void* data;
	ssize_t numBytes;
	status_t status = FindValue(name, type, index, &data, &numBytes);
	if (status != B_OK)
		return status;
	if (value == nullptr)
		return B_BAD_VALUE;
	// Values of fixed-size types are checked on the way in, so the size
	// always matches; the test guards the copy anyway.
	if (static_cast<size_t>(numBytes) != size)
		return B_BAD_DATA;
	// Copied bytewise, because the stored bytes need not be aligned for the caller's type.
	std::memcpy(value, data, size);
	return B_OK;
}

// #pragma mark - information

status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
	int32* countFound) const
{
	// The index counts only fields of the requested type. With the fields a (int32), b (string)
	// and c (int32), asking for B_INT32_TYPE at index 1 finds c, and index 2 gives B_BAD_INDEX.
	if (index < 0)
		return B_BAD_INDEX;
	int32 seen = 0;
	bool anyOfType = false;
	for (const Field& field : fFields) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		anyOfType = true;
		if (seen++ != index)
			continue;
		// The name stays owned by the message; the pointer lives until the
		// field is removed.
		if (nameFound != nullptr)
			*nameFound = const_cast<char*>(field.name.c_str());
		if (typeFound != nullptr)
			*typeFound = field.type;
		if (countFound != nullptr)
			*countFound = static_cast<int32>(field.values.size());
		return B_OK;
	}
	// Tells an index past the end from a type that does not occur at all. An empty message gives
	// B_BAD_TYPE, even for B_ANY_TYPE.
	return anyOfType ? B_BAD_INDEX : B_BAD_TYPE;
}

// Looks up one field by name. Either output may be nullptr, so the call can also serve as a plain
// test for the field.
status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (countFound != nullptr)
		*countFound = static_cast<int32>(field->values.size());
	return B_OK;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	// Reports the flag set when the field was created, not whether its present values happen to
	// have equal sizes.
	if (fixedSize != nullptr)
		*fixedSize = field->fixedSize;
	return B_OK;
}

// Counts fields, not values: one int32 field that holds five values adds 1.
int32
BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	for (const Field& field : fFields) {
		if (type == B_ANY_TYPE || field.type == type)
			count++;
	}
	return count;
}

bool
BMessage::IsEmpty() const
{
	return fFields.empty();
}

// Drops the fields only; the what-code and the reply target stay.
status_t
BMessage::MakeEmpty()
{
	fFields.clear();
	return B_OK;
}

// Compares fields by name, so their order does not matter, while the order of values within a
// field does. This message's own what-code is not compared, nor are the fixed-size flags.
bool
BMessage::HasSameData(const BMessage& other) const
{
	// Names are unique within a message, so equal counts plus a match for each of our fields mean
	// that the other message has no extra ones.
	if (fFields.size() != other.fFields.size())
		return false;
	for (const Field& field : fFields) {
		const Field* theirs = other.FindField(field.name.c_str());
		if (theirs == nullptr || theirs->type != field.type
			|| theirs->values.size() != field.values.size())
			return false;
		for (size_t i = 0; i < field.values.size(); i++) {
			if (field.type != B_MESSAGE_TYPE) {
				// A comparison of raw bytes: the floats 0.0 and -0.0 count as different, and so do
				// two bool bytes 1 and 2, although FindBool() reads both as true.
				if (field.values[i] != theirs->values[i])
					return false;
				continue;
			}
			// Nested messages compare by content, whatever their field order.
			BMessage mine, their;
			// Here the what-codes do count, unlike at the top level. A value that cannot be
			// unflattened counts as different.
			if (mine.Unflatten(field.values[i].data(), static_cast<ssize_t>(field.values[i].size()))
					!= B_OK
				|| their.Unflatten(theirs->values[i].data(),
					   static_cast<ssize_t>(theirs->values[i].size()))
					!= B_OK
				|| mine.what != their.what || !mine.HasSameData(their))
				return false;
		}
	}
	return true;
}

// #pragma mark - removal

status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (!ValidIndex(index, field->values.size()))
		return B_BAD_INDEX;
	// Later values move down by one: after removing index 1, the value from index 2 is found at
	// index 1.
	field->values.erase(field->values.begin() + index);
	// A field goes away with its last value. AddData() reads the first value of a fixed-size field
	// without testing for one, so an empty field must not stay behind. The pointer difference
	// turns the field pointer back into its index.
	if (field->values.empty())
		fFields.erase(fFields.begin() + (field - fFields.data()));
	return B_OK;
}

// Removes the field with all its values. Fields behind it move down, so indexes used with
// GetInfo() shift.
status_t
BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	fFields.erase(fFields.begin() + (field - fFields.data()));
	return B_OK;
}

// #pragma mark - raw data

status_t
BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32 /*count: a size hint only*/)
{
	// B_ANY_TYPE is a wildcard for lookups and cannot be the type of a stored value. A null data
	// pointer is accepted only together with a size of 0.
	if (name == nullptr || type == B_ANY_TYPE || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	if (std::strlen(name) > kMaxFieldNameLength)
		return B_NAME_TOO_LONG;
	// A name has one type for as long as its field exists; a value of another type is refused, not
	// converted.
	Field* field = FindField(name);
	if (field != nullptr && field->type != type)
		return B_BAD_TYPE;
	size_t size = static_cast<size_t>(numBytes);
	// Everything that can be refused is tested before the first change, so a failed call leaves
	// the message as it was.
	status_t status = CheckValue(type, data, size, 0);
	if (status != B_OK)
		return status;
	// In a fixed-size field the first value sets the size for the rest. If it has 12 bytes, a
	// value of 8 is refused.
	if (field != nullptr && field->fixedSize && field->values.front().size() != size)
		return B_BAD_VALUE;

	// The bytes are copied before the field list or the value list can move, so data may point
	// into this same message, for example at a result of FindData().
	std::string value(static_cast<const char*>(data), size);
	if (field == nullptr) {
		// A type with a set size makes the field fixed whatever the caller passes. The flag counts
		// only when the field is created and is ignored for later values.
		bool fixedSize = BPrivate::fixed_size_of_type(type) != 0 || isFixedSize;
		fFields.push_back(Field{name, type, fixedSize, {}});
		field = &fFields.back();
	}
	field->values.push_back(std::move(value));
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
	ssize_t* numBytes) const
{
	// Both outputs are required here, whereas FindValue() treats them as optional.
	if (data == nullptr || numBytes == nullptr)
		return B_BAD_VALUE;
	return FindValue(name, type, index, data, numBytes);
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

// Overwrites an existing value and never creates a field or a value: a missing name gives
// B_NAME_NOT_FOUND, and an index one past the end gives B_BAD_INDEX.
status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
	ssize_t numBytes)
{
	if (name == nullptr || type == B_ANY_TYPE || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (field->type != type)
		return B_BAD_TYPE;
	if (!ValidIndex(index, field->values.size()))
		return B_BAD_INDEX;
	size_t size = static_cast<size_t>(numBytes);
	status_t status = CheckValue(type, data, size, 0);
	if (status != B_OK)
		return status;
	// The old size stays binding even when the field holds just this one value. To change it,
	// remove the field and add it again.
	if (field->fixedSize && field->values.front().size() != size)
		return B_BAD_VALUE;
	field->values[static_cast<size_t>(index)].assign(static_cast<const char*>(data), size);
	return B_OK;
}

status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	// Passing no outputs turns the lookup into a plain test. B_ANY_TYPE asks for a value of
	// whatever type.
	return FindValue(name, type, index, nullptr, nullptr) == B_OK;
}

// #pragma mark - typed values

status_t
BMessage::AddRect(const char* name, BRect rect)
{
	// The edges are laid out by hand, so the stored order is left, top, right, bottom whatever the
	// layout of BRect. Four floats make the 16 bytes that the type demands.
	float edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return AddData(name, B_RECT_TYPE, edges, sizeof(edges));
}

status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	float coordinates[2] = {point.x, point.y};
	return AddData(name, B_POINT_TYPE, coordinates, sizeof(coordinates));
}

status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	// The ending NUL is stored too: "abc" takes 4 bytes and an empty string 1. The field is not
	// marked fixed-size, so its strings may differ in length.
	return AddData(name, B_STRING_TYPE, string, static_cast<ssize_t>(std::strlen(string) + 1),
		false);
}

status_t
BMessage::AddString(const char* name, const std::string& string)
{
	return AddData(name, B_STRING_TYPE, string.c_str(), static_cast<ssize_t>(string.size() + 1),
		false);
}

status_t
BMessage::AddInt8(const char* name, int8 value)
{
	return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt16(const char* name, int16 value)
{
	return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddBool(const char* name, bool value)
{
	// Stored as one byte, 0 or 1, whatever the size of bool on the machine.
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, sizeof(byte));
}

status_t
BMessage::AddFloat(const char* name, float value)
{
	return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddDouble(const char* name, double value)
{
	return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Only the address is stored. The message neither owns the object nor keeps it alive.
	uint64 bits = PointerBits(pointer);
	return AddData(name, B_POINTER_TYPE, &bits, sizeof(bits));
}

status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// The nested message is stored flattened, so later changes to the original do not reach the
	// stored copy.
	ssize_t size = message->FlattenedSize();
	std::string flat(static_cast<size_t>(size), '\0');
	status_t status = message->Flatten(flat.data(), size);
	if (status != B_OK)
		return status;
	return AddData(name, B_MESSAGE_TYPE, flat.data(), size, false);
}

status_t
BMessage::AddFlat(const char* name, const BFlattenable* object, int32 count)
{
	if (object == nullptr)
		return B_BAD_VALUE;
	// A negative size is an error code from the object and is handed on as the result.
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	std::string flat(static_cast<size_t>(size), '\0');
	status_t status = object->Flatten(flat.data(), size);
	if (status != B_OK)
		return status;
	// The object itself supplies the type and says whether its size is fixed, so one that reports
	// a variable size can add values of different lengths under one name.
	return AddData(name, object->TypeCode(), flat.data(), size, object->IsFixedSize(), count);
}

status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	// The overloads without an index read the first value, as do the ones below.
	return FindRect(name, 0, rect);
}

status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	// Read into a local array first, so the caller's rect is untouched unless the lookup succeeds.
	float edges[4];
	status_t status = FindFixed(name, B_RECT_TYPE, index, edges, sizeof(edges));
	if (status != B_OK)
		return status;
	if (rect == nullptr)
		return B_BAD_VALUE;
	rect->Set(edges[0], edges[1], edges[2], edges[3]);
	return B_OK;
}

status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	float coordinates[2];
	status_t status = FindFixed(name, B_POINT_TYPE, index, coordinates, sizeof(coordinates));
	if (status != B_OK)
		return status;
	if (point == nullptr)
		return B_BAD_VALUE;
	point->Set(coordinates[0], coordinates[1]);
	return B_OK;
}

status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	const void* data;
	ssize_t size;
	// The result points into the message and is not a copy. The caller must not free it, and must
	// copy the text if it has to outlive the stored value.
	status_t status = FindValue(name, B_STRING_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	if (string == nullptr)
		return B_BAD_VALUE;
	// Every stored string ends in a NUL (checked on the way in).
	*string = static_cast<const char*>(data);
	return B_OK;
}

status_t
BMessage::FindString(const char* name, std::string* string) const
{
	return FindString(name, 0, string);
}

status_t
BMessage::FindString(const char* name, int32 index, std::string* string) const
{
	const char* text;
	status_t status = FindString(name, index, &text);
	if (status != B_OK)
		return status;
	if (string == nullptr)
		return B_BAD_VALUE;
	// Copies up to the first NUL, so the stored ending NUL does not become part of the result.
	string->assign(text);
	return B_OK;
}

status_t
BMessage::FindInt8(const char* name, int8* value) const
{
	return FindInt8(name, 0, value);
}

status_t
BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
	// The null test for value is left to FindFixed(). The sizeof here does not evaluate its
	// operand, so a null pointer does no harm.
	return FindFixed(name, B_INT8_TYPE, index, value, sizeof(*value));
}

status_t
BMessage::FindInt16(const char* name, int16* value) const
{
	return FindInt16(name, 0, value);
}

status_t
BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
	return FindFixed(name, B_INT16_TYPE, index, value, sizeof(*value));
}

status_t
BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t
BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	// The type must match exactly: a field of type B_INT16_TYPE or B_UINT32_TYPE gives B_BAD_TYPE
	// and is not converted.
	return FindFixed(name, B_INT32_TYPE, index, value, sizeof(*value));
}

status_t
BMessage::FindInt64(const char* name, int64* value) const
{
	return FindInt64(name, 0, value);
}

status_t
BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return FindFixed(name, B_INT64_TYPE, index, value, sizeof(*value));
}

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	// Read as a byte: a file may hold any byte value, and any nonzero one
	// means true.
	uint8 byte;
	status_t status = FindFixed(name, B_BOOL_TYPE, index, &byte, sizeof(byte));
	if (status != B_OK)
		return status;
	if (value == nullptr)
		return B_BAD_VALUE;
	*value = byte != 0;
	return B_OK;
}

status_t
BMessage::FindFloat(const char* name, float* value) const
{
	return FindFloat(name, 0, value);
}

status_t
BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return FindFixed(name, B_FLOAT_TYPE, index, value, sizeof(*value));
}

status_t
BMessage::FindDouble(const char* name, double* value) const
{
	return FindDouble(name, 0, value);
}

status_t
BMessage::FindDouble(const char* name, int32 index, double* value) const
{
	return FindFixed(name, B_DOUBLE_TYPE, index, value, sizeof(*value));
}

status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	// Read as the full 8 bytes that were stored, then narrowed to the machine's pointer size.
	uint64 bits;
	status_t status = FindFixed(name, B_POINTER_TYPE, index, &bits, sizeof(bits));
	if (status != B_OK)
		return status;
	if (pointer == nullptr)
		return B_BAD_VALUE;
	*pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
	return B_OK;
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	const void* data;
	ssize_t size;
	status_t status = FindValue(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	if (message == nullptr)
		return B_BAD_VALUE;
	// Checked when it was stored; this cannot fail on a stored value.
	BMessage found;
	// Unflattened into a local message, so the caller's message is replaced only when all went
	// well.
	status = found.Unflatten(static_cast<const char*>(data), size);
	if (status == B_OK)
		*message = found;
	return status;
}

status_t
BMessage::FindFlat(const char* name, BFlattenable* object) const
{
	return FindFlat(name, 0, object);
}

status_t
BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const
{
	// Does not go through FindValue(), because the object, not one given type code, decides which
	// field types it accepts.
	if (name == nullptr || object == nullptr)
		return B_BAD_VALUE;
	const Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (!object->AllowsTypeCode(field->type))
		return B_BAD_TYPE;
	if (!ValidIndex(index, field->values.size()))
		return B_BAD_INDEX;
	const std::string& value = field->values[static_cast<size_t>(index)];
	// The field's own type is passed along, so an object that accepts several types can tell which
	// one it is reading.
	return object->Unflatten(field->type, value.data(), static_cast<ssize_t>(value.size()));
}

// A missing field, a wrong type and a stored 0 all give 0. Where the difference matters, use
// HasInt32() or the overload that returns a status.
int32
BMessage::FindInt32(const char* name, int32 index) const
{
	int32 value = 0;
	return FindInt32(name, index, &value) == B_OK ? value : 0;
}

// Gives false for a missing value as well as for a stored false.
bool
BMessage::FindBool(const char* name, int32 index) const
{
	bool value = false;
	return FindBool(name, index, &value) == B_OK && value;
}

// Gives nullptr when there is no such string. Otherwise the pointer leads into the message, as
// with the other overload.
const char*
BMessage::FindString(const char* name, int32 index) const
{
	const char* value = nullptr;
	return FindString(name, index, &value) == B_OK ? value : nullptr;
}

status_t
BMessage::ReplaceRect(const char* name, BRect rect)
{
	// The overloads without an index replace the first value, here and below. They do not touch
	// further values of the same name.
	return ReplaceRect(name, 0, rect);
}

status_t
BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	// The same edge order as in AddRect(), which FindRect() relies on.
	float edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return ReplaceData(name, B_RECT_TYPE, index, edges, sizeof(edges));
}

status_t
BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}

status_t
BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	float coordinates[2] = {point.x, point.y};
	return ReplaceData(name, B_POINT_TYPE, index, coordinates, sizeof(coordinates));
}

status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	// In a field created by AddString() the new string may have another length: "abc" with its 4
	// bytes can give way to "hello" with 6.
	return ReplaceData(name, B_STRING_TYPE, index, string,
		static_cast<ssize_t>(std::strlen(string) + 1));
}

status_t
BMessage::ReplaceInt8(const char* name, int8 value)
{
	return ReplaceInt8(name, 0, value);
}

status_t
BMessage::ReplaceInt8(const char* name, int32 index, int8 value)
{
	return ReplaceData(name, B_INT8_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt16(const char* name, int16 value)
{
	return ReplaceInt16(name, 0, value);
}

status_t
BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
	return ReplaceData(name, B_INT16_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt32(const char* name, int32 value)
{
	return ReplaceInt32(name, 0, value);
}

status_t
BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	// The field must already hold int32 values. A field of another integer type gives B_BAD_TYPE
	// and keeps its value.
	return ReplaceData(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt64(const char* name, int64 value)
{
	return ReplaceInt64(name, 0, value);
}

status_t
BMessage::ReplaceInt64(const char* name, int32 index, int64 value)
{
	return ReplaceData(name, B_INT64_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	// The same one-byte form that AddBool() writes.
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, sizeof(byte));
}

status_t
BMessage::ReplaceFloat(const char* name, float value)
{
	return ReplaceFloat(name, 0, value);
}

status_t
BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
	return ReplaceData(name, B_FLOAT_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceDouble(const char* name, double value)
{
	return ReplaceDouble(name, 0, value);
}

status_t
BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
	return ReplaceData(name, B_DOUBLE_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	// Widened to 8 bytes as in AddPointer(), since the size has to match the field's.
	uint64 bits = PointerBits(pointer);
	return ReplaceData(name, B_POINTER_TYPE, index, &bits, sizeof(bits));
}

status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t
BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// The replacement is flattened in full before the field is looked up, so a failure here leaves
	// the old value in place.
	ssize_t size = message->FlattenedSize();
	std::string flat(static_cast<size_t>(size), '\0');
	status_t status = message->Flatten(flat.data(), size);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), size);
}

status_t
BMessage::ReplaceFlat(const char* name, const BFlattenable* object)
{
	return ReplaceFlat(name, 0, object);
}

status_t
BMessage::ReplaceFlat(const char* name, int32 index, const BFlattenable* object)
{
	if (object == nullptr)
		return B_BAD_VALUE;
	// As in AddFlat(), a negative size is an error code and becomes the result.
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return static_cast<status_t>(size);
	std::string flat(static_cast<size_t>(size), '\0');
	status_t status = object->Flatten(flat.data(), size);
	if (status != B_OK)
		return status;
	// The object's type code must equal the field's type. This is stricter than FindFlat(), which
	// asks AllowsTypeCode(). In a fixed-size field the flattened size must match as well.
	return ReplaceData(name, object->TypeCode(), index, flat.data(), size);
}

bool
BMessage::HasRect(const char* name, int32 index) const
{
	// The Has methods test type and index together, so a field with the right name but another
	// type counts as absent.
	return HasData(name, B_RECT_TYPE, index);
}

bool
BMessage::HasPoint(const char* name, int32 index) const
{
	return HasData(name, B_POINT_TYPE, index);
}

bool
BMessage::HasString(const char* name, int32 index) const
{
	// With a field of two strings, the indexes 0 and 1 give true and 2 gives false.
	return HasData(name, B_STRING_TYPE, index);
}

bool
BMessage::HasInt8(const char* name, int32 index) const
{
	return HasData(name, B_INT8_TYPE, index);
}

bool
BMessage::HasInt16(const char* name, int32 index) const
{
	return HasData(name, B_INT16_TYPE, index);
}

bool
BMessage::HasInt32(const char* name, int32 index) const
{
	return HasData(name, B_INT32_TYPE, index);
}

bool
BMessage::HasInt64(const char* name, int32 index) const
{
	return HasData(name, B_INT64_TYPE, index);
}

bool
BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}

bool
BMessage::HasFloat(const char* name, int32 index) const
{
	return HasData(name, B_FLOAT_TYPE, index);
}

bool
BMessage::HasDouble(const char* name, int32 index) const
{
	return HasData(name, B_DOUBLE_TYPE, index);
}

bool
BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}

bool
BMessage::HasMessage(const char* name, int32 index) const
{
	// Tests only that the value is there; the nested message is not unflattened.
	return HasData(name, B_MESSAGE_TYPE, index);
}

bool
BMessage::HasFlat(const char* name, const BFlattenable* object) const
{
	return HasFlat(name, 0, object);
}

bool
BMessage::HasFlat(const char* name, int32 index, const BFlattenable* object) const
{
	// A null object gives false. The test uses the object's own type code, not AllowsTypeCode(),
	// so it can be false for a field of another type that FindFlat() would accept.
	return object != nullptr && HasData(name, object->TypeCode(), index);
}
