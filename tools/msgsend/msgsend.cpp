// msgsend SIGNATURE WHAT [WHAT...]
// Sends one message per four-character what-code, in order, to the running
// application with that signature (of the same user), e.g.
//   msgsend application/x-vnd.Orsek-ZephlyUpdater SHOW
#include <cstdio>
#include <cstring>
#include <vector>

#include <Message.h>
#include <Messenger.h>

namespace {

// Long enough for a busy application to queue the message, short enough
// that a stopped one does not hang the shell.
const bigtime_t kSendTimeout = 10000000;

void
usage()
{
	std::fprintf(stderr,
		"usage: msgsend SIGNATURE WHAT [WHAT...]\n"
		"  Sends a message with each four-character what-code (such as SHOW or _QRQ)\n"
		"  to the running application with SIGNATURE.\n");
}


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
	if (argc < 3) {
		usage();
		return 2;
	}
	const char* signature = argv[1];

	std::vector<uint32> codes;
	for (int i = 2; i < argc; i++) {
		uint32 what;
		if (!parse_what(argv[i], &what)) {
			std::fprintf(stderr, "msgsend: \"%s\" is not a four-character what-code\n", argv[i]);
			return 2;
		}
		codes.push_back(what);
	}

	BMessenger messenger(signature);
	if (!messenger.IsValid()) {
		std::fprintf(stderr, "msgsend: no application with signature \"%s\" is running\n",
			signature);
		return 1;
	}
	for (size_t i = 0; i < codes.size(); i++) {
		BMessage message(codes[i]);
		const status_t status = messenger.SendMessage(&message, (BHandler*)nullptr, kSendTimeout);
		if (status != B_OK) {
			std::fprintf(stderr, "msgsend: could not send \"%s\" to \"%s\" (status %d)\n",
				argv[i + 2], signature, int(status));
			return 1;
		}
	}
	return 0;
}
