// The application object: owns the hidden settings window for the life of
// the process, puts the tray icon up when its loop starts and takes it down
// when it quits, and shows the About alert.
#ifndef ZEPHLY_APP_H
#define ZEPHLY_APP_H

#include <Application.h>

class SettingsWindow;

class ZephlyApp : public BApplication {
public:
	ZephlyApp();
	virtual ~ZephlyApp();

	virtual void MessageReceived(BMessage* message) override;
	virtual bool QuitRequested() override;
	virtual void ReadyToRun() override;
	virtual void AboutRequested() override;

private:
	// Owned; never null after construction.
	SettingsWindow* settingsWindow;
};

#endif
