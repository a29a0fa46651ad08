#include "ZephlyApp.h"

#include <cstring>
#include <string>
#include <vector>

#include <Alert.h>
#include <Bitmap.h>
#include <Deskbar.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Notification.h>
#include <StderrLine.h>

#include "AppIcon.h"
#include "AppIdentity.h"
#include "SettingsWindow.h"
#include "ShelfView.h"
#include "StatusReport.h"
#include "UpdateResult.h"

namespace {

const std::string kAboutText = std::string(kAppName) + "\nVersion " + kAboutVersion
	+ "\n\nKeeps your dynamic-DNS hosts pointed at this machine's address, "
	  "quietly, from the tray.";

}  // namespace

ZephlyApp::ZephlyApp(bool showSettings) :
	BApplication(kAppSignature),
	showSettingsAtStart(showSettings)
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
	if (showSettingsAtStart)
		settingsWindow->Show();
	// Without a window to add one in, a first start would wait unexplained.
	if (!display_shows_windows() && settingsWindow->Lock()) {
		const int32 hosts = settingsWindow->CountHosts();
		settingsWindow->Unlock();
		if (hosts == 0)
			write_stderr_line(LinePriority::kNotice,
				"zephly: there are no hosts to update; add one with zephly-hosts add "
				"(see zephly-hosts --help)");
	}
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
	BAlert* alert = new BAlert(nullptr, kAboutText.c_str(), "OK", nullptr, nullptr,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go(nullptr);
}

void
ZephlyApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case 'SHOW':
			settingsWindow->Show();
			return;
		case SettingsWindow::kMsgHostUpdated:
			HostUpdated(message);
			return;
		case SettingsWindow::kMsgPassDone:
			PassDone(message);
			return;
		case ShelfView::kMsgWatchStatus:
			WatchStatus(message);
			return;
		case StatusReport::kMsgAsk:
			ReportStatus(message);
			return;
		default:
			BApplication::MessageReceived(message);
			return;
	}
}

bool
ZephlyApp::TakeResult(const BMessage& message, int32 index)
{
	const char* name = nullptr;
	const char* detail = nullptr;
	UpdateResult result;
	int64 when = 0;
	if (message.FindString("host", index, &name) != B_OK
		|| message.FindString("detail", index, &detail) != B_OK
		|| message.FindBool("held", index, &result.held) != B_OK
		|| message.FindBool("reached", index, &result.reached) != B_OK
		|| message.FindInt64("when", index, &when) != B_OK)
		return false;
	result.detail = detail;
	// Optional: a result without them sent nothing to warn of.
	const char* address = nullptr;
	bool sentPrivate = false;
	if (message.FindString("address", index, &address) == B_OK)
		result.address = address;
	(void)message.FindBool("private", index, &sentPrivate);
	// Optional: without it the notice tells of no particular failure.
	int32 failure = 0;
	if (message.FindInt32("failure", index, &failure) == B_OK)
		result.failure = static_cast<UpdateResult::Failure>(failure);
	std::optional<UpdateStatus::Notice> notice = updateStatus.Take(name, result,
		static_cast<std::time_t>(when));
	if (notice)
		Notify(*notice);
	if (sentPrivate)
		Notify(UpdateStatus::PrivateAddressNotice(name, result.address));
	return true;
}

void
ZephlyApp::Notify(const UpdateStatus::Notice& notice)
{
	BNotification notification(
		notice.failure ? B_IMPORTANT_NOTIFICATION : B_INFORMATION_NOTIFICATION);
	notification.SetGroup(kAppName);
	notification.SetTitle(notice.title.c_str());
	notification.SetContent(notice.content.c_str());
	// Read at the first notice rather than at start, where it would stand
	// between the start and the first update, for notices most runs never show.
	if (!noticeIconRead) {
		noticeIcon = ReadAppIcon(B_LARGE_ICON);
		noticeIconRead = true;
	}
	// Without it the notice still goes, with the desktop's own icon.
	if (noticeIcon != nullptr)
		(void)notification.SetIcon(noticeIcon.get());
	notification.Send();
}

void
ZephlyApp::HostUpdated(BMessage* message)
{
	// Several results in one message, in the order they were made.
	int32 index = 0;
	while (TakeResult(*message, index))
		index++;
	if (updateStatus.TakeToolTipChange())
		SendToolTip();
}

void
ZephlyApp::PassDone(BMessage* message)
{
	std::vector<std::string> hosts;
	const char* host = nullptr;
	for (int32 index = 0; message->FindString("host", index, &host) == B_OK; index++)
		hosts.push_back(host);
	updateStatus.KeepOnly(hosts);
	if (updateStatus.TakeToolTipChange())
		SendToolTip();
}

void
ZephlyApp::WatchStatus(BMessage* message)
{
	statusWatch = *message;
	toolTipSent.reset();
	SendToolTip();
}

void
ZephlyApp::ReportStatus(BMessage* message)
{
	// By the list, not by updateStatus: one entry per listed host, also for two
	// of one name, and for those not updated yet.
	BMessage report(StatusReport::kMsgReport);
	if (settingsWindow->Lock()) {
		settingsWindow->ReportStatus(report);
		settingsWindow->Unlock();
	}
	message->SendReply(&report);
}

void
ZephlyApp::SendToolTip()
{
	if (!statusWatch)
		return;
	// Most results of a pass change nothing the tooltip shows.
	std::string toolTip = updateStatus.ToolTip();
	if (toolTip == toolTipSent)
		return;
	BMessage reply(ShelfView::kMsgSetToolTip);
	reply.AddString("text", toolTip.c_str());
	if (statusWatch->SendReply(&reply) == B_OK)
		toolTipSent = std::move(toolTip);
}
