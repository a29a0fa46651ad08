// The platform's strerror(): readable texts for the platform's own status
// codes, the C library's texts for everything else.
//
// This file is linked into every program as an object file, never picked out
// of the platform archive (see platform/CMakeLists.txt): sanitizer runtimes
// define strerror weakly, and an archive member is only pulled in for a
// symbol that is still undefined.
#include <cstring>

#include <Errors.h>

namespace {

struct StatusText {
	int code;
	const char* text;
};

constexpr StatusText kStatusTexts[] = {
	{B_ERROR, "General system error"},

	{B_NO_MEMORY, "Out of memory"},
	{B_IO_ERROR, "General input/output error"},
	{B_PERMISSION_DENIED, "Permission denied"},
	{B_BAD_INDEX, "Index not in range for the data set"},
	{B_BAD_TYPE, "Bad argument type passed to function"},
	{B_BAD_VALUE, "Bad argument value passed to function"},
	{B_MISMATCHED_VALUES, "Mismatched values passed to function"},
	{B_NAME_NOT_FOUND, "Name not found"},
	{B_NAME_IN_USE, "Name in use"},
	{B_TIMED_OUT, "Operation timed out"},
	{B_INTERRUPTED, "Interrupted"},
	{B_WOULD_BLOCK, "Operation would block"},
	{B_CANCELED, "Operation canceled"},
	{B_NO_INIT, "Initialization failed"},
	{B_BUSY, "Device or resource busy"},
	{B_NOT_ALLOWED, "Operation not allowed"},
	{B_BAD_DATA, "Bad data"},
	{B_UNSUPPORTED, "Operation not supported"},

	{B_BAD_REPLY, "Bad reply"},
	{B_DUPLICATE_REPLY, "Duplicate reply"},
	{B_MESSAGE_TO_SELF, "Cannot send a message to oneself"},
	{B_BAD_HANDLER, "Bad handler"},
	{B_ALREADY_RUNNING, "Application is already running"},
	{B_LAUNCH_FAILED, "Launch failed"},
	{B_AMBIGUOUS_APP_LAUNCH, "Ambiguous application launch"},
	{B_UNKNOWN_MIME_TYPE, "Unknown MIME type"},
	{B_BAD_SCRIPT_SYNTAX, "Bad script syntax"},
	{B_NO_TRAY, "There is no system tray on this desktop"},

	{B_BAD_THREAD_ID, "No such thread"},
	{B_BAD_THREAD_STATE, "Thread is in the wrong state for the operation"},
	{B_NO_MORE_THREADS, "No more threads can be created"},
	{B_BAD_TEAM_ID, "No such team"},
	{B_BAD_PORT_ID, "No such port"},

	{B_FILE_ERROR, "File error"},
	{B_FILE_EXISTS, "File exists"},
	{B_ENTRY_NOT_FOUND, "No such file or directory"},
	{B_NAME_TOO_LONG, "File name too long"},
	{B_NOT_A_DIRECTORY, "Not a directory"},
	{B_DIRECTORY_NOT_EMPTY, "Directory not empty"},
	{B_DEVICE_FULL, "No space left on device"},
	{B_READ_ONLY_DEVICE, "Read-only file system"},
	{B_IS_A_DIRECTORY, "Is a directory"},
	{B_NO_MORE_FDS, "Too many open files"},
	{B_LINK_LIMIT, "Too many symbolic links"},
	{B_BUSTED_PIPE, "Broken pipe"},

	{B_NET_NOT_CONNECTED, "Not connected"},
	{B_NET_CONNECTION_REFUSED, "Connection refused"},
	{B_NET_HOST_UNREACHABLE, "No route to host"},
	{B_NET_NAME_NOT_FOUND, "Host name not found"},
	{B_NET_ADDRESS_IN_USE, "Address already in use"},
	{B_NET_CONNECTION_RESET, "Connection reset by peer"},
};

const char*
platform_status_text(int code)
{
	for (const StatusText& entry : kStatusTexts) {
		if (entry.code == code)
			return entry.text;
	}
	return nullptr;
}

}  // namespace

extern "C" char*
strerror(int code) noexcept
{
	if (const char* text = platform_status_text(code))
		return const_cast<char*>(text);

	// Per thread, so that two threads asking about unknown codes at once do
	// not overwrite each other's text; the GNU strerror_r returns either a
	// constant text or this buffer.
	thread_local char unknownText[128];
	return strerror_r(code, unknownText, sizeof(unknownText));
}
