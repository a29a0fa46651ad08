// The settings window's host list: loading it from the settings file and the
// handlers that add, change and remove a host. Each handler that changes the
// file makes one store in its own scope, so the file is written once, when
// the handler ends, with the list and the seven host keys in step.
#include <SettingsWindow.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <ListView.h>
#include <StderrLine.h>

#include <HostRecordField.h>
#include <Prefs.h>
#include <SettingsLayout.h>
#include <StoredHost.h>
#include <UpdateHost.h>

namespace {

// A change at a list position goes into the file only when the store holds
// as many whole hosts as the list: a file changed behind the program's back
// may hold others, and the change would land on another host. What is not
// stored is said; the list keeps the change for this run.
void
ChangeStoredHosts(Prefs& prefs, int32 listed, const std::function<status_t()>& change)
{
	const int32 stored = SettingsLayout::CountHosts(prefs);
	if (stored != listed) {
		write_stderr_linef(LinePriority::kError,
			"The host change was not saved: the settings file holds other hosts than the list"
			" (%d, the list %d); the list keeps the change until the program ends.",
			static_cast<int>(stored), static_cast<int>(listed));
		return;
	}
	const status_t status = change();
	if (status != B_OK)
		write_stderr_linef(LinePriority::kError,
			"The host change was not saved in the settings file (%s); the list keeps it until"
			" the program ends.",
			strerror(status));
}

}  // namespace

void
SettingsWindow::LoadHosts(const Prefs& prefs)
{
	int32 count = SettingsLayout::CountHosts(prefs);
	for (int32 index = 0; index < count; index++) {
		UpdateHost* host = new UpdateHost();
		FillRecord(SettingsLayout::ReadHost(prefs, index), *host);
		hostList->AddItem(host);
	}
}

int32
SettingsWindow::CountHosts() const
{
	return hostList->CountItems();
}

void
SettingsWindow::AddHost()
{
	if (EditorOpen())
		return;
	editing = false;
	OpenEditor(nullptr);
}

void
SettingsWindow::EditHost()
{
	int32 selection = hostList->CurrentSelection(0);
	if (selection < 0 || EditorOpen())
		return;
	editing = true;
	OpenEditor(static_cast<UpdateHost*>(hostList->ItemAt(selection)));
}

void
SettingsWindow::HostSaved()
{
	if (editing) {
		int32 selection = hostList->CurrentSelection(0);
		UpdateHost* host = static_cast<UpdateHost*>(hostList->ItemAt(selection));
		if (host == nullptr)
			return;
		hostList->InvalidateItem(selection);
		Prefs prefs;
		ChangeStoredHosts(prefs, hostList->CountItems(),
			[&] { return SettingsLayout::ReplaceHost(prefs, selection, StoredHostOf(*host)); });
		QueueSavedHost(host);
		return;
	}

	if (newHost == nullptr)
		return;
	Prefs prefs;
	ChangeStoredHosts(prefs, hostList->CountItems(),
		[&] { return SettingsLayout::AppendHost(prefs, StoredHostOf(*newHost)); });
	// The list owns it from here on.
	hostList->AddItem(newHost);
	QueueSavedHost(newHost);
	newHost = nullptr;
}

void
SettingsWindow::HostCancelled()
{
	if (editing)
		return;
	delete newHost;
	newHost = nullptr;
}

void
SettingsWindow::RemoveHost()
{
	int32 selection = hostList->CurrentSelection(0);
	// An open editor may hold the selected host.
	if (selection < 0 || EditorOpen())
		return;
	Prefs prefs;
	ChangeStoredHosts(prefs, hostList->CountItems(),
		[&] { return SettingsLayout::RemoveHost(prefs, selection); });
	UpdateHost* host = static_cast<UpdateHost*>(hostList->RemoveItem(selection));
	savedHosts.erase(std::remove(savedHosts.begin(), savedHosts.end(), host), savedHosts.end());
	// A removed host is not retried, nor is a retry noted for it after an
	// exchange of its copy that is under way.
	retries.Forget(host);
	if (hostInExchange == host)
		hostInExchange = nullptr;
	lastResults.erase(host);
	delete host;
}
