// The main window: the host list, the buttons that add, edit and remove
// hosts, "Close", and the "Update Frequency" slider. It also owns the update
// thread, which walks the host list and then sleeps for the slider's value.
// The window's lock guards the host list, every field of every listed host
// and the slider's value.
//
// The member functions are split by subsystem: construction, routing, the
// editor and closing in ui/SettingsWindow.cpp; the host-list handlers in
// hosts/SettingsWindowHosts.cpp; the update thread in
// hosts/SettingsWindowUpdates.cpp.
#ifndef SETTINGS_WINDOW_H
#define SETTINGS_WINDOW_H

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <RetryLadder.h>
#include <UpdateResult.h>

class BAddressWatcher;
class BBox;
class BButton;
class BListView;
class BScrollView;
class BSlider;
class HostEditor;
class Prefs;
class OwnAddress;
class ServiceAddress;
class UpdateHost;

class SettingsWindow : public BWindow {
public:
	enum {
		kMsgAddHost = 'ADDH',
		kMsgEditHost = 'EDIH',
		kMsgRemoveHost = 'REMH',
		kMsgClose = 'CLOS',
		kMsgDelayChanged = 'SLDD',
		kMsgHostSaved = 'EDSV',
		kMsgHostCancelled = 'EDCN',
		// To the application with one or more results, in update order:
		// "host" (UpdateHost::Name), "held", "reached", "detail" and "failure"
		// (UpdateResult, the failure as its int32 value) and "when" (seconds
		// since the epoch), "address" (the address sent, or empty) and
		// "private" (a host without "Use NAT (Gateway)" sent a private address
		// that differs from the one it sent before), one value of each per
		// host.
		// Sent at once for news (a host that fails, or one that was failing)
		// and for a host updated alone (saved, or retried); other results of a pass
		// follow with the next news or at the pass's end.
		kMsgHostUpdated = 'HUPD',
		// To the application after each pass, after its last results:
		// "host", one value for each host the pass updated (none for an
		// empty list).
		kMsgPassDone = 'PASD',
	};

	// Builds the window hidden, loads the hosts, the frame and the delay from
	// the settings file and starts the update thread.
	SettingsWindow();
	// Stops the update thread first, then destroys the hosts and the views.
	~SettingsWindow() override;

	void MessageReceived(BMessage* message) override;
	// Stores the frame and hides the window; never lets it close.
	bool QuitRequested() override;

	void StartUpdateThread();
	// The update thread's entry; data is the window.
	static int32 thread_func(void* data);
	// The update loop: one pass over the host list, then a sleep for the
	// slider's value, until the window stops it. A new address ends the
	// sleep and starts a pass; a saved host is updated alone during it.
	void threadFunc();
	// Stores the slider's value and, when the thread is between passes,
	// leaves it the reason for a pass at once. Called with the window locked.
	void DelayChanged();
	// The machine's address may have moved: a pass is due as soon as the
	// thread is between exchanges (another one when it is in a pass). Called
	// on the address watcher's thread; takes no lock.
	void AddressChanged();
	// Adds the last result of each listed host, in list order, to report
	// (ui/StatusReport.h). Called with the window locked.
	void ReportStatus(BMessage& report) const;
	// Called with the window locked.
	int32 CountHosts() const;

private:
	// Host list, in hosts/SettingsWindowHosts.cpp.
	void LoadHosts(const Prefs& prefs);
	void AddHost();
	void EditHost();
	void HostSaved();
	void HostCancelled();
	void RemoveHost();

	// The editor is modal, so a user cannot ask for a second one; a posted
	// "ADDH" or "EDIH" while one is open is ignored, since the open editor
	// still holds the pending host.
	bool EditorOpen() const;
	// Opens an editor on host, or on a new pending host when host is nullptr.
	void OpenEditor(UpdateHost* host);

	// Update thread, in hosts/SettingsWindowUpdates.cpp. Locks the window
	// for the update thread; false, with the lock not held, once the window
	// is being destroyed.
	bool LockForUpdates();
	// One pass over the list; false once the window stops the thread.
	bool RunPass();
	// Sleeps until `deadline`, updating each saved host as it comes and
	// each failed host as its retry is due; true when a pass is due (the
	// time ran out, the slider moved, the address changed), false once the
	// window stops the thread. Reads the reasons the wake-ups left before
	// every sleep and after every exchange.
	bool SleepUntilPassDue(bigtime_t deadline);
	// Asks the update thread to update host alone, soon.
	void QueueSavedHost(UpdateHost* host);
	void StopUpdateThread();
	// Updates the copy and adds its result to the unreported ones, and its
	// name to pass (when in a pass); posts them when the result is news or
	// there is no pass. service, in a pass, keeps the service's address
	// from one host to the next.
	// waited: how long a retry waited for this try, 0 for any other.
	// ReportResults posts kMsgHostUpdated with the unreported results,
	// ReportPass posts kMsgPassDone. None waits for the application.
	void UpdateAndReport(UpdateHost& host, ServiceAddress* service, OwnAddress* own, BMessage* pass,
		bigtime_t waited);
	// Puts the listed host whose copy was just updated on the retry ladder
	// after a passing failure, or takes it off, and keeps its result, made
	// at when, for the status; nothing when it has left the list meanwhile.
	void LadderTakes(const UpdateResult& result, bigtime_t waited, std::time_t when);
	// True, after one line on standard error, when host sent a private
	// address without "Use NAT (Gateway)", other than the last it sent.
	bool WarnOfPrivateAddress(const UpdateHost& host, const UpdateResult& result);
	void ReportResults();
	void ReportPass(const BMessage& pass);
	// Drops from failingHosts and lastAddresses the names that pass did
	// not update.
	void ForgetHostsNotIn(const BMessage& pass);

	thread_id updateThread;
	// Owned through the view tree: the box is the window's child, every
	// control the box's, the list the scroll view's.
	BBox* background;
	BListView* hostList;
	BScrollView* hostScroller;
	BButton* btnAddHost;
	BButton* btnEditHost;
	BButton* btnRemHost;
	BButton* btnClose;
	BSlider* sldDelay;
	// Not owned: an editor destroys itself when it closes.
	HostEditor* editor;
	// Owned from "ADDH" until "EDSV" hands it to the list or "EDCN" ends it.
	UpdateHost* newHost;
	bool editing;

	// Reaches the last editor while it lives, so that the destructor can
	// close one that is still open.
	BMessenger editorMessenger;
	// The application that was running when the window was made; it hears
	// of every update. Invalid without one (sending then fails, harmlessly).
	BMessenger statusTarget;
	// Set by the destructor (under the window's lock when it can have it);
	// the update thread reads it each time it has taken the lock.
	std::atomic<bool> stopUpdates;
	// The update thread tells the destructor that it has left the window
	// alone for good. Guards updateThreadEnded only.
	std::mutex updateEndMutex;
	std::condition_variable updateEndChanged;
	bool updateThreadEnded;
	// Listed hosts saved since the update thread last sent them, oldest
	// first; guarded by the window's lock.
	std::vector<UpdateHost*> savedHosts;
	// Guarded by the window's lock. updatesAsleep: the thread is between
	// passes (from the read of the slider after a pass to the start of the
	// next), asleep or updating a saved host alone. delayMovedAsleep: the
	// slider moved in that time, so a pass is due; a move during a pass
	// leaves nothing.
	bool updatesAsleep;
	bool delayMovedAsleep;
	// Set by the address watcher's thread, taken by the update thread; an
	// atomic, as the watcher never takes the window's lock.
	std::atomic<bool> passRequested;
	std::unique_ptr<BAddressWatcher> addressWatcher;
	// Names of the hosts whose last update failed: their next result is
	// news either way. The update thread's own, so unguarded, as is
	// unreported: results not yet sent to the application.
	std::unordered_set<std::string> failingHosts;
	BMessage unreported;
	// Guarded by the window's lock, as the list's handlers drop a removed
	// host from each. retries: the listed hosts to send again before their
	// next pass. hostInExchange: the listed host whose copy the thread is
	// updating, nullptr when none is, or when it was removed meanwhile.
	// lastResults: the last result of each listed host, by the host (two
	// hosts of one name each have their own).
	RetryLadder retries;
	UpdateHost* hostInExchange;
	struct LastResult {
		UpdateResult result;
		std::time_t when = 0;
	};
	std::unordered_map<const UpdateHost*, LastResult> lastResults;
	// The address each host (by name) sent last; the update thread's own.
	std::unordered_map<std::string, std::string> lastAddresses;
};

#endif
