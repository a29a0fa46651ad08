// Feeds arbitrary reply bytes through the client's reply reading.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "UpdateReply.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The same capacities the client uses: its request text, and a tiny one.
	for (size_t capacity : {size_t(1024), size_t(8)}) {
		std::string text = UpdateReply::Text(data, size, capacity);
		if (text.size() >= capacity || std::memchr(text.data(), '\0', text.size()) != nullptr)
			std::abort();
		UpdateOutcome outcome = UpdateReply::Interpret(text);
		if (outcome.message == nullptr || (outcome.result != 0 && outcome.result != -1))
			std::abort();
		if (UpdateReply::EchoAddress(text).size() > UpdateReply::kMaxAddressLength)
			std::abort();
	}
	return 0;
}
