// The application object: owns the hidden settings window for the life of
// the process, puts the tray icon up when its loop starts and takes it down
// when it quits, and shows the About alert. It hears of every host's update,
// keeps the tray icon's tooltip and sends the desktop notifications.
#ifndef ZEPHLY_APP_H
#define ZEPHLY_APP_H

#include <memory>
#include <optional>

#include <Application.h>
#include <Message.h>

#include "UpdateStatus.h"

class BBitmap;
class SettingsWindow;

class ZephlyApp : public BApplication {
public:
	// showSettings: the settings window is shown as soon as the loop runs,
	// as "Show Settings" shows it.
	explicit ZephlyApp(bool showSettings = false);
	virtual ~ZephlyApp();

	virtual void MessageReceived(BMessage* message) override;
	virtual bool QuitRequested() override;
	virtual void ReadyToRun() override;
	virtual void AboutRequested() override;

private:
	void HostUpdated(BMessage* message);
	// Takes the result at index of a "HUPD" message into the status and
	// sends the notice it calls for; false when there is none at index.
	bool TakeResult(const BMessage& message, int32 index);
	void Notify(const UpdateStatus::Notice& notice);
	void PassDone(BMessage* message);
	void WatchStatus(BMessage* message);
	// Answers `zephly --status` (StatusReport::kMsgAsk).
	void ReportStatus(BMessage* message);
	void SendToolTip();

	// Owned; never null after construction.
	SettingsWindow* settingsWindow;
	bool showSettingsAtStart;
	UpdateStatus updateStatus;
	// The program's icon, which every notification carries, read at the first
	// one; null when its resources have none.
	std::unique_ptr<BBitmap> noticeIcon;
	bool noticeIconRead = false;
	// The tray view's last request to watch the status; every change of the
	// tooltip is a reply to it (the tray view rebuilt asks again).
	std::optional<BMessage> statusWatch;
	// The tooltip the tray view was last sent; none since it asked.
	std::optional<std::string> toolTipSent;
};

#endif
