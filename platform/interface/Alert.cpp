/*
 * Implements the alert: the display shows a snapshot of its text and buttons, and a single button
 * press ends it. Open assigns an id, registers the input queue under it and starts the window's
 * thread. The press reaches HandleAlertInput, which sends the invoker's message, wakes a thread
 * blocked in Go() and quits the window. fAlertId is nonzero from opening until the press, and so
 * guards against opening twice and against a second press.
 */
#include <Alert.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include <AlertSnapshot.h>
#include <DisplayConnection.h>
#include <InputEvent.h>
#include <InputQueue.h>
#include <InputRouter.h>
#include <Invoker.h>
#include <Message.h>
#include <WindowAccess.h>

using BPrivate::WindowAccess;

namespace {

// Starts at 1 because an fAlertId of 0 means "not open".
std::atomic<uint32> sNextAlertId{1};

}  // namespace

// What Go() waits for. Shared, because the alert deletes itself on its own
// thread while the waiting thread may still be about to read the result.
struct BAlert::Waiter {
	std::mutex lock;  // guards done and which; a leaf lock
	std::condition_variable pressed;
	bool done = false;
	int32 which = -1;
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
	const char* button2, button_width width, alert_type type) :
	BWindow(BRect(0, 0, 309, 99), title != nullptr ? title : "", B_MODAL_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL, B_NOT_RESIZABLE | B_NOT_CLOSABLE),
	fText(text != nullptr ? text : ""),
	fButtonWidth(width),
	fType(type)
{
	WindowAccess::SetHooks(*this, WindowAccess::kAlert);
	// Left-out labels close the gap, so "Cancel", null, "OK" gives "OK" the index 1, not 2.
	for (const char* label : {button0, button1, button2}) {
		if (label != nullptr)
			fButtons.push_back(label);
	}
	if (fButtons.empty())
		fButtons.push_back("OK");
}

BAlert::~BAlert()
{
	// Still set just when the alert goes away without a button press; the press handler clears it.
	if (fAlertId != 0) {
		BPrivate::InputRouter::Default().UnregisterAlert(fAlertId);
		BPrivate::display_server()->CloseAlert(fAlertId);
	}
}

bool
BAlert::Open()
{
	if (fAlertId != 0)
		return false;
	fAlertId = sNextAlertId.fetch_add(1);
	// Registered before the alert is shown, so that even an immediate press finds its queue.
	BPrivate::InputRouter::Default().RegisterAlert(fAlertId,
		WindowAccess::DisplayInputQueue(*this));
	// Centred on the screen, wherever the program's windows are.
	BRect screen = BPrivate::display_server()->ScreenFrame();
	BRect bounds = Bounds();
	// Rounded down to whole coordinates: a screen width of 1024 and an alert width of 309 give
	// 357.5, so 357.
	MoveTo(std::floor(screen.left + (screen.Width() - bounds.Width()) / 2),
		std::floor(screen.top + (screen.Height() - bounds.Height()) / 2));
	BPrivate::AlertSnapshot snapshot;
	snapshot.id = fAlertId;
	snapshot.title = Title();
	snapshot.text = fText;
	snapshot.buttons = fButtons;
	snapshot.type = fType;
	snapshot.buttonWidth = fButtonWidth;
	snapshot.frame = Frame();
	BPrivate::display_server()->ShowAlert(std::move(snapshot));
	// Must come last: once the thread runs, a press may delete the alert.
	Run();
	return true;
}

int32
BAlert::Go()
{
	if (fAlertId != 0)
		return -1;
	std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
	fWaiter = waiter;
	Open();
	// From here on the alert may delete itself at any moment.
	std::unique_lock<std::mutex> lock(waiter->lock);
	// Testing done covers both a press that came before the wait began and a spurious wakeup.
	waiter->pressed.wait(lock, [&] { return waiter->done; });
	return waiter->which;
}

status_t
BAlert::Go(BInvoker* invoker)
{
	if (fAlertId != 0) {
		// Ownership passes to the alert even when it refuses, so the caller must not use the
		// invoker again.
		delete invoker;
		return B_NOT_ALLOWED;
	}
	fInvoker.reset(invoker);
	Open();
	return B_OK;
}

int32
BAlert::CountButtons() const
{
	return static_cast<int32>(fButtons.size());
}

namespace BPrivate {

const WindowHooks WindowAccess::kAlert = {&WindowAccess::HandleAlertInput,
	&WindowAccess::WindowScreenOriginOf};

void
WindowAccess::HandleAlertInput(BWindow& window, const InputEvent& event)
{
	auto& alert = static_cast<BAlert&>(window);
	const auto* pressed = std::get_if<AlertButtonPressed>(&event);
	if (pressed == nullptr) {
		HandleWindowInput(window, event);
		return;
	}
	int32 which = pressed->index;
	if (alert.fAlertId == 0 || which < 0 || which >= alert.CountButtons())
		return;
	InputRouter::Default().UnregisterAlert(alert.fAlertId);
	display_server()->CloseAlert(alert.fAlertId);
	// Keeps the destructor from closing the alert a second time and makes further presses return
	// early.
	alert.fAlertId = 0;
	if (alert.fInvoker && alert.fInvoker->Message() != nullptr) {
		// "which" is added to a copy, so the invoker's own message stays as it was.
		BMessage copy(*alert.fInvoker->Message());
		copy.AddInt32("which", which);
		alert.fInvoker->Invoke(&copy);
	}
	if (alert.fWaiter) {
		std::lock_guard<std::mutex> guard(alert.fWaiter->lock);
		alert.fWaiter->done = true;
		alert.fWaiter->which = which;
		alert.fWaiter->pressed.notify_all();
	}
	alert.Quit();
}

}  // namespace BPrivate
