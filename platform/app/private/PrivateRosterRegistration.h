// Private to the platform: the running application's place in the per-user
// roster. The BApplication constructor calls Claim before it starts anything
// else; the registration ends when the application's loop has ended.
#ifndef PRIVATE_ROSTER_REGISTRATION_H
#define PRIVATE_ROSTER_REGISTRATION_H

#include <Messenger.h>
#include <SupportDefs.h>

namespace BPrivate {

class RosterRegistration {
public:
	// Registers `signature` for the application that `application` reaches,
	// and serves messages sent to it from other processes. When the
	// executable's launch flags say single (or exclusive) launch and a live
	// instance already holds the signature, prints one line to standard
	// error and ends the process with status 0: nothing of the application
	// has been built yet. When no roster can be had at all (the directory
	// or the socket refused), a single-launch application ends the same
	// way with status 1; a multiple-launch one runs unregistered. Either
	// says so in one line on standard error.
	static void Claim(const char* signature, const BMessenger& application);

	// Stops serving and removes the socket. Safe to call more than once.
	static void Release();

	// The executable's launch flags; B_MULTIPLE_LAUNCH when it has none.
	static uint32 LaunchFlags();
};

}  // namespace BPrivate

#endif
