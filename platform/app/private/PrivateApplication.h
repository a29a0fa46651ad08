// Private to the app kit: the application object of this process, as its
// constructor registered it, readable from any thread.
#ifndef PRIVATE_APPLICATION_H
#define PRIVATE_APPLICATION_H

#include <memory>
#include <string>

#include <Messenger.h>

struct looper_state;

namespace BPrivate {

// A messenger to the application object, or an invalid one when there is
// none.
BMessenger app_messenger();

// The application's looper state when an application object with this
// signature (compared without regard to case, as MIME types are) exists in
// this process; nullptr otherwise. `registered` receives the signature as the
// application gave it.
std::shared_ptr<looper_state> app_state_for_signature(const char* signature,
	std::string* registered = nullptr);

}  // namespace BPrivate

#endif
