// Feeds arbitrary bytes to BMessage::Unflatten, from a buffer and from a
// stream. Whatever loads must be a valid message: every value readable, and
// flattening it again must give bytes that load to the same message.
#include <DataIO.h>
#include <Message.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Aborts because a fuzzer counts a crash as the finding; unlike assert, the check also stays in
// builds that define NDEBUG.
void
Require(bool condition)
{
	if (!condition)
		std::abort();
}

// Walks the fields by index until GetInfo fails. FindData must succeed for each value, whatever
// its type; the four types named below must also pass their typed getter. A nested message only
// has to load: its own fields are not walked.
void
ReadEveryValue(const BMessage& message)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 index = 0; index < count; index++) {
			const void* data;
			ssize_t size;
			Require(message.FindData(name, type, index, &data, &size) == B_OK);
			if (type == B_STRING_TYPE) {
				std::string text;
				Require(message.FindString(name, index, &text) == B_OK);
			} else if (type == B_MESSAGE_TYPE) {
				BMessage nested;
				Require(message.FindMessage(name, index, &nested) == B_OK);
			} else if (type == B_BOOL_TYPE) {
				bool value;
				Require(message.FindBool(name, index, &value) == B_OK);
			} else if (type == B_RECT_TYPE) {
				BRect rect;
				Require(message.FindRect(name, index, &rect) == B_OK);
			}
		}
	}
}

}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* bytes = reinterpret_cast<const char*>(data);

	// Starts with a field so that old content shows up: a failed load has to leave the message
	// empty, and a successful one has to match fromStream, which began with nothing.
	BMessage fromBuffer('SEED');
	fromBuffer.AddString("seed", "present before the load");
	status_t status = fromBuffer.Unflatten(bytes, static_cast<ssize_t>(size));

	BMemoryIO stream(static_cast<const void*>(data), size);
	BMessage fromStream;
	status_t streamStatus = fromStream.Unflatten(&stream);
	Require((status == B_OK) == (streamStatus == B_OK));

	if (status != B_OK) {
		Require(fromBuffer.IsEmpty() && fromStream.IsEmpty());
		return 0;
	}
	Require(fromBuffer.what == fromStream.what && fromBuffer.HasSameData(fromStream));
	ReadEveryValue(fromBuffer);

	// Flatten gets exactly the room FlattenedSize announced, which tests the two against each
	// other.
	std::string again(static_cast<size_t>(fromBuffer.FlattenedSize()), '\0');
	Require(fromBuffer.Flatten(again.data(), static_cast<ssize_t>(again.size())) == B_OK);
	BMessage reloaded;
	Require(reloaded.Unflatten(again.data(), static_cast<ssize_t>(again.size())) == B_OK);
	Require(reloaded.what == fromBuffer.what && reloaded.HasSameData(fromBuffer));
	return 0;
}
