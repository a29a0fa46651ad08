// Shows the settings store's notices on the desktop: every damaged file
// kept aside, and the first failed save of a streak (the next ones go to
// standard error only, so that a full disk does not pile up alerts).
#ifndef SETTINGS_NOTICE_ALERT_H
#define SETTINGS_NOTICE_ALERT_H

#include <PrefsNotice.h>

class SettingsNoticeAlert {
public:
	// A PrefsNoticeListener.
	static void Show(const PrefsNotice& notice);
};

#endif
