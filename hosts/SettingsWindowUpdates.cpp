// The update thread: one pass over the host list, updating a copy of each
// host with the window unlocked, then a sleep for the slider's value, which a
// slider move or a new machine address ends at once, and during which a host
// saved in the editor is updated alone, as is a host that failed for a
// passing reason when its retry is due.
#include <SettingsWindow.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include <AddressWatcher.h>
#include <NetAddress.h>

#include <ListView.h>
#include <Message.h>
#include <Slider.h>

#include <OwnAddress.h>
#include <Prefs.h>
#include <PrintableText.h>
#include <PrivateAddress.h>
#include <ServiceAddress.h>
#include <SettingsLayout.h>
#include <StatusReport.h>
#include <StderrLine.h>
#include <UpdateHost.h>
#include <UpdateRequest.h>
#include <UpdateResult.h>

namespace {

const bigtime_t kMicrosecondsPerMinute = 60 * 1000000LL;

}  // namespace

void
SettingsWindow::StartUpdateThread()
{
	// The pass's first lookup could otherwise have to make its thread while
	// the display's start holds the loader's lock, and wait for its end.
	// Without the worker the lookup makes one itself when it comes.
	(void)BNetAddress::PrepareTimedLookups();
	updateThread = spawn_thread(thread_func, "Update_thread", B_LOW_PRIORITY, this);
	resume_thread(updateThread);
	// Without a watcher (no rtnetlink) the passes simply keep to the slider.
	addressWatcher = std::make_unique<BAddressWatcher>([this] { AddressChanged(); });
}

int32
SettingsWindow::thread_func(void* data)
{
	SettingsWindow* window = static_cast<SettingsWindow*>(data);
	window->threadFunc();
	// The last touch of the window: its destructor waits for this.
	std::lock_guard<std::mutex> guard(window->updateEndMutex);
	window->updateThreadEnded = true;
	window->updateEndChanged.notify_all();
	return B_OK;
}

bool
SettingsWindow::LockForUpdates()
{
	// A window being destroyed refuses the lock to other threads.
	if (!Lock())
		return false;
	if (stopUpdates.load()) {
		Unlock();
		return false;
	}
	return true;
}

bool
SettingsWindow::RunPass()
{
	BMessage pass(kMsgPassDone);
	// One lookup of the service's name, and one search for the machine's
	// own address, serve the whole pass.
	ServiceAddress service(ServerName);
	OwnAddress own;
	for (int32 index = 0;; index++) {
		if (!LockForUpdates())
			return false;
		// The pass sends every host: what was to be retried is sent now.
		if (index == 0)
			retries.Clear();
		// Counted again before every host, so a host added during the
		// pass is updated in it.
		if (index >= hostList->CountItems()) {
			Unlock();
			ReportResults();
			ForgetHostsNotIn(pass);
			ReportPass(pass);
			return true;
		}
		// The copy is the thread's own: the exchange, which may block
		// for the network's time limits, runs without the lock, and the
		// window may change or destroy the listed host meanwhile.
		UpdateHost* listed = static_cast<UpdateHost*>(hostList->ItemAt(index));
		UpdateHost host(*listed);
		// The pass sends what was saved; a save after this copy stays queued.
		savedHosts.erase(std::remove(savedHosts.begin(), savedHosts.end(), listed),
			savedHosts.end());
		hostInExchange = listed;
		Unlock();
		UpdateAndReport(host, &service, &own, &pass, 0);
	}
}

bool
SettingsWindow::SleepUntilPassDue(bigtime_t deadline)
{
	for (;;) {
		// The reasons are read after every exchange and before every sleep:
		// a wake-up that came while the thread was not inside snooze (a saved
		// host's exchange, the end of a pass) is acted on all the same.
		if (!LockForUpdates())
			return false;
		const bool sliderMoved = std::exchange(delayMovedAsleep, false);
		// Taken even when the time has run out: the pass that follows serves it.
		const bool addressMoved = passRequested.exchange(false);
		const bigtime_t now = system_time();
		// Retries never go past the pass: it comes first when both are due.
		if (sliderMoved || addressMoved || deadline <= now) {
			updatesAsleep = false;
			Unlock();
			return true;
		}
		if (!savedHosts.empty()) {
			UpdateHost host(*savedHosts.front());
			hostInExchange = savedHosts.front();
			savedHosts.erase(savedHosts.begin());
			Unlock();
			UpdateAndReport(host, nullptr, nullptr, nullptr, 0);
			continue;
		}
		// Each host due now, one after the other in this wake-up, with its
		// record as it is now (an edit since the failure is sent).
		RetryLadder::Due due = retries.TakeDue(now);
		if (due.host != nullptr) {
			UpdateHost host(*due.host);
			hostInExchange = due.host;
			Unlock();
			UpdateAndReport(host, nullptr, nullptr, nullptr, due.wait);
			continue;
		}
		// The hosts that failed in the pass or in the retries just made
		// wait from here, together.
		retries.StartWaits(now);
		const bigtime_t wake = std::min(deadline, retries.NextDue());
		Unlock();
		// Every wake-up comes through wake_thread, which keeps one sent
		// since the unlock for this snooze: none falls between the look at
		// the reasons and the sleep. What ended it is read above.
		(void)snooze(wake - now);
	}
}

void
SettingsWindow::threadFunc()
{
	for (;;) {
		if (!RunPass())
			return;
		if (!LockForUpdates())
			return;
		bigtime_t wait = static_cast<bigtime_t>(sldDelay->Value()) * kMicrosecondsPerMinute;
		// In the same hold of the lock as the read: a slider move before it
		// is in the value read, one after it ends the sleep.
		updatesAsleep = true;
		Unlock();
		if (!SleepUntilPassDue(system_time() + wait))
			return;
	}
}

void
SettingsWindow::UpdateAndReport(UpdateHost& host, ServiceAddress* service, OwnAddress* own,
	BMessage* pass, bigtime_t waited)
{
	UpdateResult result;
	host.updateSettings(&result, service, own);
	const std::time_t when = std::time(nullptr);
	LadderTakes(result, waited, when);
	// By its name, not its row: every group host's row is ".".
	const std::string name = host.Name();
	if (pass != nullptr)
		pass->AddString("host", name.c_str());
	unreported.AddString("host", name.c_str());
	unreported.AddBool("held", result.held);
	unreported.AddBool("reached", result.reached);
	unreported.AddString("detail", result.detail.c_str());
	unreported.AddInt32("failure", static_cast<int32>(result.failure));
	unreported.AddInt64("when", static_cast<int64>(when));
	unreported.AddString("address", result.address.c_str());
	unreported.AddBool("private", WarnOfPrivateAddress(host, result));
	bool wasFailing = result.held ? failingHosts.erase(name) > 0
								  : !failingHosts.insert(name).second;
	// A result like the last, in a pass, waits for the next one that is news
	// or for the pass's end: a message per host would cost the application
	// more than the update itself.
	if (pass == nullptr || !result.held || wasFailing)
		ReportResults();
}

void
SettingsWindow::LadderTakes(const UpdateResult& result, bigtime_t waited, std::time_t when)
{
	if (!LockForUpdates())
		return;
	if (hostInExchange != nullptr) {
		lastResults[hostInExchange] = LastResult{result, when};
		// Only an outage passes: a refusal stands until the account or the
		// host is changed, and an answer is an answer.
		if (!result.held && !result.reached)
			retries.Failed(hostInExchange, waited);
		else
			retries.Forget(hostInExchange);
	}
	hostInExchange = nullptr;
	Unlock();
}

bool
SettingsWindow::WarnOfPrivateAddress(const UpdateHost& host, const UpdateResult& result)
{
	if (result.address.empty())
		return false;
	std::string& last = lastAddresses[host.Name()];
	if (last == result.address)
		return false;
	last = result.address;
	// Behind the gateway the echo's address is the one that counts.
	if (host.getNat() || !PrivateAddress::Contains(result.address))
		return false;
	write_stderr_linef(LinePriority::kWarning,
		"%s sent the private address %s, which nobody outside this network can reach: "
		"behind a router, turn on \"Use NAT (Gateway)\" for it",
		PrintableText::Line(host.Name()).c_str(), PrintableText::Ascii(result.address).c_str());
	return true;
}

void
SettingsWindow::ReportResults()
{
	if (unreported.IsEmpty())
		return;
	// The application's queue has no fixed size, so this only queues.
	statusTarget.SendMessage(&unreported, static_cast<BHandler*>(nullptr), 0);
	unreported.MakeEmpty();
}

void
SettingsWindow::ForgetHostsNotIn(const BMessage& pass)
{
	// Hosts removed or renamed since they failed or sent an address.
	if (failingHosts.empty() && lastAddresses.empty())
		return;
	std::unordered_set<std::string> updated;
	const char* name = nullptr;
	for (int32 index = 0; pass.FindString("host", index, &name) == B_OK; index++)
		updated.insert(name);
	std::erase_if(failingHosts,
		[&](const std::string& failing) { return updated.count(failing) == 0; });
	std::erase_if(lastAddresses,
		[&](const auto& entry) { return updated.count(entry.first) == 0; });
}

void
SettingsWindow::ReportPass(const BMessage& pass)
{
	BMessage message(pass);
	statusTarget.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
}

void
SettingsWindow::ReportStatus(BMessage& report) const
{
	for (int32 index = 0; index < hostList->CountItems(); index++) {
		const UpdateHost* listed = static_cast<const UpdateHost*>(hostList->ItemAt(index));
		// The name the list shows now, also after an edit.
		StatusReport::Host host;
		host.name = listed->Name();
		auto last = lastResults.find(listed);
		if (last != lastResults.end()) {
			host.updated = true;
			host.result = last->second.result.detail;
			host.when = last->second.when;
			host.address = last->second.result.address;
		}
		StatusReport::Add(report, host);
	}
}

void
SettingsWindow::QueueSavedHost(UpdateHost* host)
{
	if (std::find(savedHosts.begin(), savedHosts.end(), host) == savedHosts.end())
		savedHosts.push_back(host);
	// A pass in progress looks at the queue before its sleep; it needs no
	// wake-up.
	if (updatesAsleep)
		wake_thread(updateThread);
}

void
SettingsWindow::DelayChanged()
{
	Prefs prefs;
	prefs.SetInt32(kUpdateDelayKey, sldDelay->Value());
	// During a pass the move leaves nothing behind: the sleep after it lasts
	// the value read at its end. Between passes (asleep, or updating a saved
	// host alone) it brings a pass at once, and the new value after it.
	if (updatesAsleep) {
		delayMovedAsleep = true;
		wake_thread(updateThread);
	}
}

void
SettingsWindow::AddressChanged()
{
	// Kept whatever the thread is doing: an address that moves during a pass
	// brings another pass right after it, as some hosts had the old one.
	passRequested.store(true);
	wake_thread(updateThread);
}

void
SettingsWindow::StopUpdateThread()
{
	if (updateThread < 0)
		return;
	// First, so that nothing wakes the thread any more once it has ended.
	addressWatcher.reset();
	// Under the lock when this thread can have it (a window deleted without
	// Quit); during Quit this thread already holds it, and the update thread
	// can no longer get it.
	bool locked = Lock();
	stopUpdates.store(true);
	if (locked)
		Unlock();

	// A wake-up that comes between the thread's last look at the flag and
	// the start of its sleep is lost, so it is repeated until the thread
	// says it has ended. An exchange in progress finishes first.
	std::unique_lock<std::mutex> lock(updateEndMutex);
	while (!updateThreadEnded) {
		send_signal(updateThread, SIGCONT);
		updateEndChanged.wait_for(lock, std::chrono::milliseconds(10));
	}
	lock.unlock();
	wait_for_thread(updateThread, nullptr);
	updateThread = -1;
}
