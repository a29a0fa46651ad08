// What the settings store has to tell beyond its `status`: a damaged file
// it kept aside before writing over it, or a save that did not happen. The
// store writes each as one line on standard error and hands it to the
// listener the application set (the settings window shows it in an alert).
#ifndef PREFS_NOTICE_H
#define PREFS_NOTICE_H

#include <string>

struct PrefsNotice {
	enum Kind {
		kDamagedFileKept,
		kSaveFailed,
	};

	Kind kind;
	// The line written to standard error, without its line end.
	std::string text;
	// kSaveFailed: the first failure since the last save that succeeded.
	bool firstOfStreak;
};

using PrefsNoticeListener = void (*)(const PrefsNotice& notice);

#endif
