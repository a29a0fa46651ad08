// Platform-internal: what a display server may call on the platform. The
// platform hands one to DisplayServer::Start; it outlives the server.
#ifndef DISPLAY_HOST_H
#define DISPLAY_HOST_H

#include <InputEvent.h>

namespace BPrivate {

class DisplayHost {
public:
	// Posts the input to the window's queue and returns at once; never takes
	// a looper's lock. Input for a window that is gone is dropped.
	virtual void DeliverInput(const InputEvent& event) = 0;

protected:
	virtual ~DisplayHost() = default;
};

}	// namespace BPrivate

#endif
