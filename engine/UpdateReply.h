// Reading the service's replies: pure functions from the bytes received to
// what the client prints and returns, so they can be tested without sockets.
#ifndef UPDATE_REPLY_H
#define UPDATE_REPLY_H

#include <cstddef>
#include <string>

struct UpdateOutcome {
	const char* message;
	int result;
	// The service holds the address afterwards: the update was made, or
	// there was nothing to change ("Already Set.", which still gives -1).
	bool held = false;
};

class UpdateReply {
public:
	// Longest address text an echo reply can give: a dotted IPv4 address.
	static constexpr size_t kMaxAddressLength = 15;

	// The reply as the client examines it: a text, so it ends at the first
	// NUL; longer than capacity - 1 characters, only its end is kept, so
	// the last line survives.
	static std::string Text(const void* bytes, size_t size, size_t capacity);

	// The text after the last line feed; the whole text when it has none.
	static std::string LastLine(const std::string& text);

	// The code starts at the eighth character of the last line and is
	// matched as a whole against the service's reply codes.
	static UpdateOutcome Interpret(const std::string& text);

	// The last line, at most kMaxAddressLength characters of it.
	static std::string EchoAddress(const std::string& text);
};

#endif
