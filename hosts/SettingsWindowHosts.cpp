// The settings window's host list: loading it from the settings file and the
// handlers that add, change and remove a host. Each handler that changes the
// file makes one store in its own scope, so the file is written once, when
// the handler ends, with the list and the seven host keys in step.
#include <SettingsWindow.h>

#include <algorithm>

#include <ListView.h>

#include <Prefs.h>
#include <SettingsLayout.h>
#include <StoredHost.h>
#include <UpdateHost.h>

namespace {

StoredHost
ToStored(const UpdateHost& host)
{
	StoredHost stored;
	stored.login = host.getLogin();
	stored.password = host.getPassword();
	stored.hostname = host.getHostname();
	stored.domain = host.getDomain();
	stored.group = host.getGroup();
	stored.proxy = host.getProxy();
	stored.nat = host.getNat();
	return stored;
}

}  // namespace

void
SettingsWindow::LoadHosts(const Prefs& prefs)
{
	int32 count = SettingsLayout::CountHosts(prefs);
	for (int32 index = 0; index < count; index++) {
		UpdateHost* host = new UpdateHost();
		StoredHost stored = SettingsLayout::ReadHost(prefs, index);
		host->setLogin(stored.login.c_str());
		host->setPassword(stored.password.c_str());
		host->setHostname(stored.hostname.c_str());
		host->setDomain(stored.domain.c_str());
		host->setGroup(stored.group.c_str());
		host->setProxy(stored.proxy);
		host->setNat(stored.nat);
		hostList->AddItem(host);
	}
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
		SettingsLayout::ReplaceHost(prefs, selection, ToStored(*host));
		QueueSavedHost(host);
		return;
	}

	if (newHost == nullptr)
		return;
	Prefs prefs;
	SettingsLayout::AppendHost(prefs, ToStored(*newHost));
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
	SettingsLayout::RemoveHost(prefs, selection);
	UpdateHost* host = static_cast<UpdateHost*>(hostList->RemoveItem(selection));
	savedHosts.erase(std::remove(savedHosts.begin(), savedHosts.end(), host), savedHosts.end());
	delete host;
}
