// A message: a 32-bit what-code and named fields. Each field has one type and
// an ordered array of values, index 0 first. Messages are what loopers pass
// around and what the settings file holds (see docs/message-format.md).
#ifndef MESSAGE_H
#define MESSAGE_H

#include <memory>
#include <string>
#include <vector>

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

class BDataIO;
class BFlattenable;
class BHandler;
class BMessenger;

namespace BPrivate {
class ReplyTargets;
}

// What-codes the platform itself understands.
enum {
	B_QUIT_REQUESTED = '_QRQ',
	B_ABOUT_REQUESTED = '_ABR',
	B_READY_TO_RUN = '_RTR',
	B_NO_REPLY = '_NRP',
	B_MOUSE_DOWN = '_MDN',
	B_KEY_DOWN = '_KYD',
	B_WINDOW_MOVED = '_WMV',
	B_WINDOW_RESIZED = '_WRS',
	B_SIMPLE_DATA = 'DATA',
};

class BMessage {
public:
	uint32 what;

	BMessage();
	explicit BMessage(uint32 what);
	BMessage(const BMessage& other);
	BMessage& operator=(const BMessage& other);
	virtual ~BMessage();

	// Field information
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
		int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	status_t MakeEmpty();
	bool HasSameData(const BMessage& other) const;
	void PrintToStream() const;

	// Flattening. The flattened form states its own length; Unflatten reads
	// exactly one message and leaves the message empty when it fails.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
	status_t Unflatten(const char* flatBuffer);
	status_t Unflatten(const char* flatBuffer, ssize_t size);
	status_t Unflatten(BDataIO* stream);

	// Removal
	status_t RemoveData(const char* name, int32 index = 0);
	status_t RemoveName(const char* name);

	// Raw data
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
		bool isFixedSize = true, int32 count = 1);
	status_t FindData(const char* name, type_code type, int32 index, const void** data,
		ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
	status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
		ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
	bool HasData(const char* name, type_code type, int32 index = 0) const;

	// Typed values. Add appends; Find and Replace address an index (0 when
	// omitted); a missing index or another type fails and changes nothing.
	status_t AddRect(const char* name, BRect rect);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddString(const char* name, const char* string);
	status_t AddString(const char* name, const std::string& string);
	status_t AddInt8(const char* name, int8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddMessage(const char* name, const BMessage* message);
	status_t AddFlat(const char* name, const BFlattenable* object, int32 count = 1);

	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindString(const char* name, std::string* string) const;
	status_t FindString(const char* name, int32 index, std::string* string) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t FindFlat(const char* name, BFlattenable* object) const;
	status_t FindFlat(const char* name, int32 index, BFlattenable* object) const;

	// Value-returning forms: the value at the index, or 0 / false / nullptr when
	// there is none.
	int32 FindInt32(const char* name, int32 index = 0) const;
	bool FindBool(const char* name, int32 index = 0) const;
	const char* FindString(const char* name, int32 index = 0) const;

	status_t ReplaceRect(const char* name, BRect rect);
	status_t ReplaceRect(const char* name, int32 index, BRect rect);
	status_t ReplacePoint(const char* name, BPoint point);
	status_t ReplacePoint(const char* name, int32 index, BPoint point);
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	status_t ReplaceInt32(const char* name, int32 value);
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	status_t ReplaceFlat(const char* name, const BFlattenable* object);
	status_t ReplaceFlat(const char* name, int32 index, const BFlattenable* object);

	bool HasRect(const char* name, int32 index = 0) const;
	bool HasPoint(const char* name, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;
	bool HasInt8(const char* name, int32 index = 0) const;
	bool HasInt16(const char* name, int32 index = 0) const;
	bool HasInt32(const char* name, int32 index = 0) const;
	bool HasInt64(const char* name, int32 index = 0) const;
	bool HasBool(const char* name, int32 index = 0) const;
	bool HasFloat(const char* name, int32 index = 0) const;
	bool HasDouble(const char* name, int32 index = 0) const;
	bool HasPointer(const char* name, int32 index = 0) const;
	bool HasMessage(const char* name, int32 index = 0) const;
	bool HasFlat(const char* name, const BFlattenable* object) const;
	bool HasFlat(const char* name, int32 index, const BFlattenable* object) const;

	// Replies: the sender's address travels with a message sent through a
	// BMessenger (implemented with the messenger, in MessageReply.cpp).
	status_t SendReply(uint32 command);
	status_t SendReply(BMessage* reply);
	bool IsSourceWaiting() const;

private:
	// Defined in PrivateMessageField.h.
	struct Field;
	std::vector<Field> fFields;

	Field* FindField(const char* name);
	const Field* FindField(const char* name) const;
	status_t FindValue(const char* name, type_code type, int32 index, const void** data,
		ssize_t* numBytes) const;
	status_t FindFixed(const char* name, type_code type, int32 index, void* value,
		size_t size) const;

	// The flattened form (MessageFlatten.cpp). Parse reads one message of at
	// most `available` bytes at nesting level `depth` into `into`.
	static status_t Parse(const uint8* data, size_t available, int32 depth, BMessage* into);
	// Whether `size` bytes are a well-formed value of `type` held by a
	// message at nesting level `depth`.
	static status_t CheckValue(type_code type, const void* data, size_t size, int32 depth);
	size_t ComputeFlattenedSize() const;
	void WriteFlat(uint8* out) const;
	void PrintFields(int indent) const;

	// Where replies go; filled in by BMessenger::SendMessage. Owned by
	// Message.cpp/Messenger.cpp; not part of the flattened form.
	friend class BMessenger;
	friend class BLooper;
	friend class BPrivate::ReplyTargets;
	std::shared_ptr<void> fReplyTarget;
};

#endif
