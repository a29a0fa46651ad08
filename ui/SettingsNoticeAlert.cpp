#include <SettingsNoticeAlert.h>

#include <Alert.h>

void
SettingsNoticeAlert::Show(const PrefsNotice& notice)
{
	if (notice.kind == PrefsNotice::kSaveFailed && !notice.firstOfStreak)
		return;
	alert_type type = notice.kind == PrefsNotice::kSaveFailed ? B_STOP_ALERT : B_WARNING_ALERT;
	BAlert* alert = new BAlert(nullptr, notice.text.c_str(), "OK", nullptr, nullptr,
		B_WIDTH_AS_USUAL, type);
	// Runs on its own thread and disposes of itself; nothing waits for it.
	alert->Go(nullptr);
}
