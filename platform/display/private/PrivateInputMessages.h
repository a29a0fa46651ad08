// Platform-internal: the messages a window posts itself for the display.
// Only the platform sends them.
#ifndef PRIVATE_INPUT_MESSAGES_H
#define PRIVATE_INPUT_MESSAGES_H

#include <SupportDefs.h>

namespace BPrivate {

enum : uint32 {
	// One piece of input waits in the window's InputQueue; the message
	// carries nothing itself.
	kMsgInput = '_ZIN',
	// A window's note to itself that its model changed off its own thread.
	kMsgFlushSnapshot = '_ZFL',
};

}  // namespace BPrivate

#endif
