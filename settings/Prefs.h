// The settings store: a message that loads itself from the settings file
// when it is made and writes itself back when it ends. Each settings
// operation makes one in a local scope and tests `status` after the
// constructor. A save replaces the whole file in one step (unless the file
// holds those very bytes already); a file that did not load, or whose host
// keys are out of step (the store then holds its whole hosts alone), is
// kept aside first; what goes wrong is told (PrefsNotice.h).
#ifndef PREFS_H
#define PREFS_H

#include <Message.h>
#include <Path.h>

#include "PrefsNotice.h"

class BFlattenable;

class Prefs : public BMessage {
public:
	Prefs();
	~Prefs() override;

	// Each sets the value at index 0 of the named field: replaced when the
	// field holds a value of the setter's type there, appended otherwise.
	// Later indices are never touched. Returns the status of that call.
	status_t SetFlat(const char* name, const BFlattenable* value);
	status_t SetMessage(const char* name, const BMessage* value);
	status_t SetRect(const char* name, BRect value);
	status_t SetPoint(const char* name, BPoint value);
	status_t SetString(const char* name, const char* value);
	status_t SetDouble(const char* name, double value);
	status_t SetFloat(const char* name, float value);
	status_t SetInt64(const char* name, int64 value);
	status_t SetInt32(const char* name, int32 value);
	status_t SetInt16(const char* name, int16 value);
	status_t SetInt8(const char* name, int8 value);
	status_t SetBool(const char* name, bool value);

	// Hears every notice of every store from then on; null for none. Set
	// it before the first store is made.
	static void SetNoticeListener(PrefsNoticeListener listener);

private:
	void Save();
	void Tell(PrefsNotice::Kind kind, const std::string& text);

	// The settings file, found once and used again when saving.
	BPath path;
	// Why nothing may be saved over the path (it could not be opened, or is
	// not a regular file); B_OK when a save may go ahead.
	status_t saveRefusal;
	// Why the file's bytes are kept aside before the first save writes over
	// them: they did not load, or the host keys were out of step.
	enum Damage {
		kIntact,
		kUnreadable,
		kHostsOutOfStep,
	};
	Damage damage;
	// kHostsOutOfStep: the whole hosts the store kept, of the hosts the
	// file named.
	int32 hostsKept;
	int32 hostsNamed;

public:
	// B_OK only when the file was opened for reading and writing and one
	// whole message was read from it (host keys out of step included: the
	// other settings are good); otherwise the error of the step that
	// failed.
	status_t status;
};

#endif
