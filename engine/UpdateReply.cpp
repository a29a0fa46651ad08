#include "UpdateReply.h"

#include <cstring>

namespace {

// Entries that leave out the third value get held = false from UpdateOutcome's default.
struct ReplyCode {
	const char* code;
	UpdateOutcome outcome;
};

// In the service's order; the first whole match decides.
const ReplyCode kReplyCodes[] = {
	{"0", {"Already Set.\n", -1, true}},
	{"1", {"Update Successful!\n", 0, true}},
	{"2", {"Bad Host Name.\n", -1}},
	{"3", {"Bad Password.\n", -1}},
	{"4", {"Bad Username.\n", -1}},
	{"6", {"Terms of Service Violation!\n", -1}},
	{"7", {"Private IP Error.\n", -1}},
	{"8", {"Host Disabled.\n", -1}},
	{"9", {"This host is a redirect.", -1}},
	{"10", {"Bad Group.\n", -1}},
	{"11", {"Group Update Successful!\n", 0, true}},
	{"12", {"Group Already Set.\n", -1, true}},
	{"99", {"IP Release Disabled.\n", -1}},
};

// Serves both lines too short for a code and codes not in the table, such as "5".
const UpdateOutcome kUnknown = {"Unknown Error.\n", -1};

// Characters of the last line that come before the code.
const size_t kCodeOffset = 7;

}

std::string
UpdateReply::Text(const void* bytes, size_t size, size_t capacity)
{
	if (bytes == nullptr || capacity == 0)
		return std::string();
	const char* text = static_cast<const char*>(bytes);
	const void* nul = std::memchr(text, '\0', size);
	size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text)
								   : size;
	// One place is reserved for a NUL: with capacity 1024, a text of 1500 characters loses its
	// first 477 and keeps 1023.
	size_t keep = capacity - 1;
	if (length > keep)
		return std::string(text + (length - keep), keep);
	return std::string(text, length);
}

std::string
UpdateReply::LastLine(const std::string& text)
{
	size_t lastFeed = text.rfind('\n');
	if (lastFeed == std::string::npos)
		return text;
	return text.substr(lastFeed + 1);
}

UpdateOutcome
UpdateReply::Interpret(const std::string& text)
{
	std::string line = LastLine(text);
	if (line.size() < kCodeOffset)
		return kUnknown;
	// A line of exactly seven characters gives an empty code, which matches nothing. The
	// comparison is of whole strings, so "11" is not taken for "1", and a trailing space or
	// carriage return makes the code unknown.
	std::string code = line.substr(kCodeOffset);
	for (const ReplyCode& entry : kReplyCodes)
		if (code == entry.code)
			return entry.outcome;
	return kUnknown;
}

std::string
UpdateReply::EchoAddress(const std::string& text)
{
	return LastLine(text).substr(0, kMaxAddressLength);
}
