// zephly-msgsend SIGNATURE WHAT [WHAT...]
// Sends one message per four-character what-code, in order, to the running
// application with that signature (of the same user), e.g.
//   zephly-msgsend application/x-vnd.Orsek-ZephlyUpdater SHOW
#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <Message.h>
#include <Messenger.h>

#include "ToolCommandLine.h"

namespace {

// Long enough for a busy application to queue the message, short enough
// that a stopped one does not hang the shell.
const bigtime_t kSendTimeout = 10000000;

const ToolCommandLine kCommandLine("zephly-msgsend",
	"usage: zephly-msgsend SIGNATURE WHAT [WHAT...]\n"
	"Sends a message with each four-character what-code (such as SHOW or _QRQ),\n"
	"in order, to your running application with SIGNATURE.\n");


// A what-code is four printable ASCII characters, the first in the most
// significant byte.
bool
parse_what(const char* text, uint32* what)
{
	if (std::strlen(text) != 4)
		return false;
	uint32 value = 0;
	for (int i = 0; i < 4; i++) {
		const unsigned char c = static_cast<unsigned char>(text[i]);
		if (c < 0x20 || c > 0x7e)
			return false;
		value = value << 8 | c;
	}
	*what = value;
	return true;
}

}  // namespace


int
main(int argc, char** argv)
{
	const int parsed = kCommandLine.ParseStandardOptions(argc, argv);
	if (parsed != ToolCommandLine::kContinue)
		return parsed;
	if (argc - optind < 2)
		return kCommandLine.UsageError("a signature and at least one what-code are needed");
	const char* signature = argv[optind];

	std::vector<uint32> codes;
	for (int i = optind + 1; i < argc; i++) {
		uint32 what;
		if (!parse_what(argv[i], &what))
			return kCommandLine.UsageError(
				"\"" + printable(argv[i]) + "\" is not a four-character what-code");
		codes.push_back(what);
	}

	BMessenger messenger(signature);
	if (!messenger.IsValid())
		return kCommandLine.Failure(
			"no application with signature \"" + printable(signature) + "\" is running");
	for (size_t i = 0; i < codes.size(); i++) {
		BMessage message(codes[i]);
		const status_t status = messenger.SendMessage(&message, (BHandler*)nullptr, kSendTimeout);
		if (status != B_OK)
			return kCommandLine.Failure("could not send \"" + printable(argv[optind + 1 + i])
				+ "\" to \"" + printable(signature) + "\": " + std::strerror(status));
	}
	return 0;
}
