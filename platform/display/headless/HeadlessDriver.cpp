/*
 * Turns calls that name a window and a control into InputEvent records for the display's host, and
 * answers queries from copies of the window snapshots the display keeps. Input calls fill in an
 * event and end in Deliver; those aimed at a control go through ControlEvent first, which finds
 * the view id by name. Since input is handled later, a caller follows it with Sync before reading
 * the result. The display pointer is fetched once, in the constructor, and everything else depends
 * on it.
 */
#include <HeadlessDriver.h>

#include <algorithm>

#include <HeadlessDisplay.h>
#include <InputEvent.h>

namespace BPrivate {

// Static and atomic, so drivers on several threads draw from one rising sequence and no two Sync
// calls share a number.
std::atomic<uint64> HeadlessDriver::sNextMarker{1};

HeadlessDriver::HeadlessDriver()
	:
	fDisplay(HeadlessDisplay::Running())
{
}

status_t HeadlessDriver::InitCheck() const
{
	return fDisplay != nullptr && fDisplay->Host() != nullptr ? B_OK : B_NO_INIT;
}

std::vector<WindowSnapshot> HeadlessDriver::ShownWindows() const
{
	std::vector<WindowSnapshot> shown;
	if (fDisplay == nullptr)
		return shown;
	for (WindowSnapshot& window : fDisplay->Windows()) {
		if (window.shown)
			shown.push_back(std::move(window));
	}
	// Windows() lists windows by first appearance, which need not be the order they were shown in.
	// FindWindow relies on the latest shown being last.
	std::sort(shown.begin(), shown.end(), [](const WindowSnapshot& a, const WindowSnapshot& b) {
		return a.showOrder < b.showOrder;
	});
	return shown;
}

bool HeadlessDriver::FindWindow(const char* title, WindowSnapshot* window) const
{
	if (title == nullptr)
		return false;
	std::vector<WindowSnapshot> shown = ShownWindows();
	// Searches from the back so that duplicates resolve to the newest: of two windows with the
	// same title and showOrder 3 and 7, the one with 7 is returned.
	for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
		if (it->title == title) {
			if (window != nullptr)
				*window = *it;
			return true;
		}
	}
	return false;
}

bool HeadlessDriver::WaitForWindow(const char* title, WindowSnapshot* window,
	bigtime_t timeout) const
{
	if (fDisplay == nullptr || title == nullptr)
		return false;
	std::string wanted = title;
	// The wait's result is dropped because FindWindow looks again and decides the answer. The
	// lambda reads just the maps it is given, as the display's lock is held while it runs.
	fDisplay->WaitFor([&](const std::map<uint32, WindowSnapshot>& windows,
		const std::set<uint32>&) {
		for (const auto& [id, snapshot] : windows) {
			if (snapshot.shown && snapshot.title == wanted)
				return true;
		}
		return false;
	}, timeout);
	return FindWindow(title, window);
}

bool HeadlessDriver::GetWindow(uint32 windowId, WindowSnapshot* window) const
{
	return fDisplay != nullptr && fDisplay->GetWindow(windowId, window);
}

bool HeadlessDriver::FindControl(uint32 windowId, const char* name, ViewSnapshot* control) const
{
	WindowSnapshot window;
	if (name == nullptr || !GetWindow(windowId, &window))
		return false;
	const ViewSnapshot* found = window.FindView(name);
	if (found == nullptr)
		return false;
	// found points into the local window, so the view has to be copied out before returning.
	if (control != nullptr)
		*control = *found;
	return true;
}

bool HeadlessDriver::WaitUntilGone(uint32 windowId, bigtime_t timeout) const
{
	if (fDisplay == nullptr)
		return false;
	// Being absent from the windows is not enough; an id that never enters the gone set runs out
	// the timeout.
	return fDisplay->WaitFor([windowId](const std::map<uint32, WindowSnapshot>&,
		const std::set<uint32>& gone) { return gone.count(windowId) != 0; }, timeout);
}

// InitCheck comes first because the host is dereferenced below. needsShown is false for Sync,
// which must also work on a hidden window.
status_t HeadlessDriver::Deliver(InputEvent event, bool needsShown)
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	WindowSnapshot window;
	if (!GetWindow(event.window, &window) || (needsShown && !window.shown))
		return B_BAD_VALUE;
	fDisplay->Host()->DeliverInput(event);
	return B_OK;
}

// The caller sets the kind and its values; the window and view ids are filled in here.
status_t HeadlessDriver::ControlEvent(uint32 windowId, const char* name, InputEvent* event)
{
	ViewSnapshot control;
	if (!FindControl(windowId, name, &control))
		return B_BAD_VALUE;
	event->window = windowId;
	event->view = control.id;
	return Deliver(*event);
}

status_t HeadlessDriver::Click(uint32 windowId, const char* name, uint32 buttons)
{
	ViewSnapshot control;
	if (!FindControl(windowId, name, &control))
		return B_BAD_VALUE;
	// The point is relative to the view's own corner, so left and top are not added: a frame from
	// (10, 20) to (110, 40) gives (50, 10).
	BPoint center(control.frame.Width() / 2, control.frame.Height() / 2);
	return ClickAt(windowId, name, center, buttons);
}

status_t HeadlessDriver::ClickAt(uint32 windowId, const char* name, BPoint where,
	uint32 buttons)
{
	InputEvent event;
	event.kind = InputEvent::kMouseDown;
	event.where = where;
	event.buttons = buttons;
	return ControlEvent(windowId, name, &event);
}

status_t HeadlessDriver::Type(uint32 windowId, const char* name, const char* text)
{
	InputEvent event;
	event.kind = InputEvent::kTextEdited;
	// Null text is sent as an empty string, which clears the field.
	event.text = text != nullptr ? text : "";
	return ControlEvent(windowId, name, &event);
}

status_t HeadlessDriver::PressKey(uint32 windowId, const char* bytes)
{
	if (bytes == nullptr || *bytes == '\0')
		return B_BAD_VALUE;
	InputEvent event;
	event.kind = InputEvent::kKeyDown;
	event.window = windowId;
	event.text = bytes;
	return Deliver(event);
}

status_t HeadlessDriver::PressEnter(uint32 windowId)
{
	const char enter[] = {static_cast<char>(B_ENTER), '\0'};
	return PressKey(windowId, enter);
}

status_t HeadlessDriver::SetSliderValue(uint32 windowId, const char* name, int32 value)
{
	InputEvent event;
	event.kind = InputEvent::kValueChanged;
	event.value = value;
	return ControlEvent(windowId, name, &event);
}

status_t HeadlessDriver::SelectRow(uint32 windowId, const char* name, int32 row)
{
	InputEvent event;
	event.kind = InputEvent::kRowSelected;
	event.value = row;
	return ControlEvent(windowId, name, &event);
}

status_t HeadlessDriver::InvokeRow(uint32 windowId, const char* name, int32 row)
{
	InputEvent event;
	event.kind = InputEvent::kRowInvoked;
	event.value = row;
	// The row travels in value, as in SelectRow; two clicks mark this as a double click.
	event.clicks = 2;
	return ControlEvent(windowId, name, &event);
}

status_t HeadlessDriver::ClickCloseBox(uint32 windowId)
{
	InputEvent event;
	event.kind = InputEvent::kCloseBox;
	event.window = windowId;
	return Deliver(event);
}

status_t HeadlessDriver::MoveWindow(uint32 windowId, BPoint leftTop)
{
	InputEvent event;
	event.kind = InputEvent::kMoved;
	event.window = windowId;
	event.where = leftTop;
	return Deliver(event);
}

status_t HeadlessDriver::ResizeWindow(uint32 windowId, float width, float height)
{
	InputEvent event;
	event.kind = InputEvent::kResized;
	event.window = windowId;
	event.width = width;
	event.height = height;
	return Deliver(event);
}

status_t HeadlessDriver::Sync(uint32 windowId, bigtime_t timeout)
{
	// Asked before delivering, because Deliver answers B_BAD_VALUE for a window GetWindow cannot
	// find, while a gone window counts as caught up here.
	if (fDisplay != nullptr && fDisplay->IsGone(windowId))
		return B_OK;
	InputEvent event;
	event.kind = InputEvent::kSync;
	event.window = windowId;
	event.marker = sNextMarker.fetch_add(1);
	status_t status = Deliver(event, false);
	if (status != B_OK)
		return status;
	uint64 marker = event.marker;
	bool caughtUp = fDisplay->WaitFor([windowId, marker](
		const std::map<uint32, WindowSnapshot>& windows, const std::set<uint32>& gone) {
		if (gone.count(windowId) != 0)
			return true;
		auto found = windows.find(windowId);
		// A later marker also counts, since the display keeps just the latest snapshot: if markers
		// 5 and 6 are both pending, a snapshot carrying 6 ends both waits.
		return found != windows.end() && found->second.marker >= marker;
	}, timeout);
	return caughtUp ? B_OK : B_TIMED_OUT;
}

}	// namespace BPrivate
