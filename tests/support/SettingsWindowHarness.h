// Builds the settings window for a test the way the application does, with a
// real settings file in a temporary settings directory, the reference
// service standing in for the update service, and the manual clock, so that
// the update thread's sleeps are observed and never waited for. Closing the
// harness destroys the window, which first stops the update thread.
#ifndef SETTINGS_WINDOW_HARNESS_H
#define SETTINGS_WINDOW_HARNESS_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include <HeadlessDriver.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "InstalledManualClock.h"
#include "RecordingWindow.h"
#include "ReferenceService.h"
#include "SettingsLayout.h"
#include "SettingsWindow.h"
#include "StoredHost.h"
#include "TempSettingsDir.h"

inline constexpr char kSettingsTitle[] = "Zephly Client Settings";
inline constexpr char kEditorTitle[] = "Host Editor";

// A host whose login, password and host name all derive from name.
inline StoredHost NamedHost(const std::string& name, bool proxy = false, bool nat = false)
{
	return StoredHost{name + "@mail.example", "pw-" + name, name, "zephly.example", "", proxy,
		nat};
}

inline std::string RowOf(const StoredHost& host)
{
	return host.hostname + "." + host.domain;
}

// What a settings file holds, to write one before the window is built.
struct SettingsContent {
	std::vector<StoredHost> hosts;
	std::optional<BRect> frame;
	std::optional<int32> delay;
};

// One update request as the service received it.
struct SeenUpdate {
	std::string host;		// the "host=" value: name.domain
	std::string login;		// the "username=" value, as sent
	int port = 0;
};

class SettingsWindowHarness {
public:
	SettingsWindowHarness()
		:
		service(std::make_unique<ReferenceService>())
	{
	}

	~SettingsWindowHarness() { Close(); }

	// Accounts at the service for these hosts, each answered with code.
	void Accept(const std::vector<StoredHost>& hosts, const std::string& code = "1",
		std::vector<ServiceFault> faults = {})
	{
		service->Configure(Config(hosts, code, std::move(faults)));
	}

	// Replaces the service by a fresh one, which ends an exchange that the
	// old one stalls. The window stays locked meanwhile, so the update
	// thread cannot go on to the next host before the new service listens.
	void RestartService(const std::vector<StoredHost>& hosts)
	{
		std::vector<SeenUpdate> seen = Updates();
		ASSERT_TRUE(window->Lock());
		service.reset();
		service = std::make_unique<ReferenceService>();
		bool ready = service->Ready();
		if (ready)
			service->Configure(Config(hosts, "1", {}));
		window->Unlock();
		ASSERT_TRUE(ready) << service->Error();
		earlierUpdates = seen;
	}

	static ServiceConfig Config(const std::vector<StoredHost>& hosts, const std::string& code,
		std::vector<ServiceFault> faults)
	{
		ServiceConfig config;
		for (const StoredHost& host : hosts)
			config.accounts.push_back(ServiceAccount{host.login, host.password, code});
		config.faults = std::move(faults);
		return config;
	}

	void WriteSettings(const SettingsContent& content)
	{
		BMessage settings(kSettingsWhat);
		for (const StoredHost& host : content.hosts)
			SettingsLayout::AppendHost(settings, host);
		if (content.frame)
			settings.AddRect(kSettingsWindowKey, *content.frame);
		if (content.delay)
			settings.AddInt32(kUpdateDelayKey, *content.delay);
		std::vector<char> bytes(static_cast<size_t>(settings.FlattenedSize()));
		ASSERT_EQ(settings.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
		dir.WriteSettingsFile(bytes);
	}

	BMessage ReadSettings() const
	{
		BMessage settings;
		std::vector<char> bytes = dir.ReadSettingsFile();
		EXPECT_EQ(settings.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
		return settings;
	}

	// The file's hosts; fails the test when the seven keys are out of step.
	std::vector<StoredHost> StoredHosts() const
	{
		BMessage settings = ReadSettings();
		int32 count = SettingsLayout::CountHosts(settings);
		for (const char* key : kHostKeys) {
			type_code type;
			int32 values = 0;
			settings.GetInfo(key, &type, &values);
			EXPECT_EQ(values, count) << "key " << key;
		}
		std::vector<StoredHost> hosts;
		for (int32 index = 0; index < count; index++)
			hosts.push_back(SettingsLayout::ReadHost(settings, index));
		return hosts;
	}

	// Builds the window as the application does, then shows it, so that its
	// loop runs and the display shows it.
	void Open()
	{
		ASSERT_EQ(window, nullptr);
		ASSERT_EQ(driver.InitCheck(), B_OK);
		window = new SettingsWindow();
		updateThread = find_thread("Update_thread");
		window->Show();
		BPrivate::WindowSnapshot shown;
		ASSERT_TRUE(driver.WaitForWindow(kSettingsTitle, &shown));
		windowId = shown.id;
		ASSERT_EQ(driver.Sync(windowId), B_OK);
	}

	// Destroys the window; its destructor stops the update thread.
	void Close()
	{
		if (window == nullptr)
			return;
		quit_window(window);
		window = nullptr;
		EXPECT_TRUE(driver.WaitUntilGone(windowId));
		windowId = 0;
		updateThread = -1;
	}

	void Reopen()
	{
		Close();
		Open();
	}

	BPrivate::WindowSnapshot Shown()
	{
		BPrivate::WindowSnapshot shown;
		EXPECT_EQ(driver.Sync(windowId), B_OK);
		EXPECT_TRUE(driver.GetWindow(windowId, &shown));
		return shown;
	}

	std::vector<std::string> Rows()
	{
		BPrivate::WindowSnapshot shown = Shown();
		const BPrivate::ViewSnapshot* list = shown.FindView("HostList");
		EXPECT_NE(list, nullptr);
		return list != nullptr ? list->items : std::vector<std::string>();
	}

	// The editor that the last click opened.
	uint32 WaitForEditor()
	{
		BPrivate::WindowSnapshot editor;
		EXPECT_TRUE(driver.WaitForWindow(kEditorTitle, &editor));
		EXPECT_EQ(driver.Sync(editor.id), B_OK);
		return editor.id;
	}

	// Fills the open editor's fields (empty texts are left as they are),
	// toggles the check boxes asked for, then saves or cancels and waits
	// until the settings window has handled the report.
	void FinishEditor(uint32 editorId, const StoredHost& typed, bool toggleProxy,
		bool toggleNat, bool save)
	{
		const std::pair<const char*, const std::string*> fields[] = {
			{"TxtLogin", &typed.login}, {"TxtPassword", &typed.password},
			{"TxtHostname", &typed.hostname}, {"TxtDomain", &typed.domain},
			{"TxtGroup", &typed.group}};
		for (const auto& [name, text] : fields) {
			if (!text->empty()) {
				ASSERT_EQ(driver.Type(editorId, name, text->c_str()), B_OK) << name;
			}
		}
		if (toggleProxy) {
			ASSERT_EQ(driver.Click(editorId, "ChkProxy"), B_OK);
		}
		if (toggleNat) {
			ASSERT_EQ(driver.Click(editorId, "ChkNat"), B_OK);
		}
		ASSERT_EQ(driver.Click(editorId, save ? "BtnOK" : "BtnCancel"), B_OK);
		ASSERT_TRUE(driver.WaitUntilGone(editorId));
		ASSERT_EQ(driver.Sync(windowId), B_OK);
	}

	void Select(int32 row)
	{
		ASSERT_EQ(driver.SelectRow(windowId, "HostList", row), B_OK);
		ASSERT_EQ(driver.Sync(windowId), B_OK);
	}

	void ClickAndSync(const char* name)
	{
		ASSERT_EQ(driver.Click(windowId, name), B_OK);
		ASSERT_EQ(driver.Sync(windowId), B_OK);
	}

	// The update requests the services have received so far, oldest first.
	std::vector<SeenUpdate> Updates() const
	{
		std::vector<SeenUpdate> updates = earlierUpdates;
		for (const LoggedRequest& request : service->Requests()) {
			if (request.path != "/update.php")
				continue;
			updates.push_back(SeenUpdate{Parameter(request.raw, "host"),
				Parameter(request.raw, "username"), request.port});
		}
		return updates;
	}

	std::vector<std::string> UpdatedHosts() const
	{
		std::vector<std::string> hosts;
		for (const SeenUpdate& update : Updates())
			hosts.push_back(update.host);
		return hosts;
	}

	// Polls in real time, with a generous bound, for something another
	// process (the service) makes true.
	static bool Eventually(const std::function<bool()>& condition,
		std::chrono::seconds bound = std::chrono::seconds(20))
	{
		auto giveUp = std::chrono::steady_clock::now() + bound;
		while (!condition()) {
			if (std::chrono::steady_clock::now() > giveUp)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return true;
	}

	bool WaitForUpdates(size_t count)
	{
		return Eventually([&] { return Updates().size() >= count; });
	}

	// True once the update thread has begun its sleep number `count`.
	bool WaitForSleep(int32 count)
	{
		return clock.WaitForSleep(updateThread, count);
	}

	bigtime_t SleepRequested(int32 number) const
	{
		std::vector<BPrivate::ManualClock::SleepRequest> sleeps
			= clock.SleepRequests(updateThread);
		return number >= 1 && number <= static_cast<int32>(sleeps.size())
			? sleeps[static_cast<size_t>(number - 1)].duration : -1;
	}

	TempSettingsDir dir;
	std::unique_ptr<ReferenceService> service;
	InstalledManualClock clock;
	BPrivate::HeadlessDriver driver;
	SettingsWindow* window = nullptr;
	uint32 windowId = 0;
	thread_id updateThread = -1;

private:
	// What services replaced by RestartService received.
	std::vector<SeenUpdate> earlierUpdates;

	static std::string Parameter(const std::string& raw, const std::string& name)
	{
		std::string marker = name + "=";
		size_t start = raw.find("?" + marker);
		if (start == std::string::npos)
			start = raw.find("&" + marker);
		if (start == std::string::npos)
			return std::string();
		start += marker.size() + 1;
		size_t end = raw.find_first_of("& ", start);
		return raw.substr(start, end - start);
	}
};

#endif
