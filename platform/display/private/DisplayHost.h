// Platform-internal: what a display server may call on the platform. The
// platform hands one to DisplayServer::Start; it outlives the server.
#ifndef DISPLAY_HOST_H
#define DISPLAY_HOST_H

#include <InputEvent.h>

namespace BPrivate {

class DisplayHost {
public:
	// Hands the input to the party it is for and returns at once; never
	// takes a looper's lock and never waits for a looper. Input for a window
	// (or an item, menu or alert) that is gone is dropped.
	virtual void DeliverInput(const InputEvent& event) = 0;

protected:
	virtual ~DisplayHost() = default;
};

}  // namespace BPrivate

#endif
