// The roster: which applications run, by signature.
#ifndef ROSTER_H
#define ROSTER_H

#include <Entry.h>
#include <SupportDefs.h>

#define B_MIME_TYPE_LENGTH 256

// Launch flags of an application (the "BEOS:APP_FLAGS" resource).
enum {
	B_SINGLE_LAUNCH = 0x0,
	B_MULTIPLE_LAUNCH = 0x1,
	B_EXCLUSIVE_LAUNCH = 0x2,
	B_LAUNCH_MASK = 0x3,
	B_BACKGROUND_APP = 0x4,
	B_ARGV_ONLY = 0x8,
};

struct app_info {
	app_info();

	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};

class BRoster {
public:
	BRoster();
	~BRoster();

	// B_OK and the executable's entry ref and signature when an application
	// with this signature runs; B_ERROR otherwise.
	status_t GetAppInfo(const char* signature, app_info* info) const;
	bool IsRunning(const char* signature) const;
};

extern const BRoster* be_roster;

#endif
