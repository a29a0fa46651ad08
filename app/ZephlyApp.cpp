#include "ZephlyApp.h"

#include <cstring>

#include <Alert.h>
#include <Deskbar.h>
#include <Message.h>

#include "AppIdentity.h"
#include "SettingsWindow.h"
#include "ShelfView.h"

namespace {

const char* const kAboutText =
	"Zephly Updater\n"
	"Version 1.0\n\n"
	"Keeps your dynamic-DNS hosts pointed at this machine's address, "
	"quietly, from the tray.";

}  // namespace

ZephlyApp::ZephlyApp() : BApplication(kAppSignature)
{
	settingsWindow = new SettingsWindow();
}

ZephlyApp::~ZephlyApp()
{
	if (settingsWindow == nullptr)
		return;
	// Once shown, the window's own thread may be handling a message: the
	// window must end its loop and delete itself there, not be deleted under it.
	if (settingsWindow->IsRunning() && settingsWindow->Lock())
		settingsWindow->Quit();
	else
		delete settingsWindow;
}

void
ZephlyApp::ReadyToRun()
{
	status_t status;
	{
		BDeskbar deskbar;
		deskbar.RemoveItem(kTrayItemName);
		ShelfView* view = new ShelfView();
		status = deskbar.AddItem(view, nullptr);
		// The tray works on its own copy, rebuilt from the view's archive.
		delete view;
	}
	if (status != B_OK) {
		BAlert* alert = new BAlert(nullptr, strerror(status), "OK", nullptr, nullptr,
			B_WIDTH_AS_USUAL, B_INFO_ALERT);
		alert->Go(nullptr);
	}
}

bool
ZephlyApp::QuitRequested()
{
	{
		BDeskbar deskbar;
		if (deskbar.HasItem(kTrayItemName))
			deskbar.RemoveItem(kTrayItemName);
	}
	return true;
}

void
ZephlyApp::AboutRequested()
{
	BAlert* alert = new BAlert(nullptr, kAboutText, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
		B_INFO_ALERT);
	alert->Go(nullptr);
}

void
ZephlyApp::MessageReceived(BMessage* message)
{
	if (message->what == 'SHOW') {
		settingsWindow->Show();
		return;
	}
	BApplication::MessageReceived(message);
}
