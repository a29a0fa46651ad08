// Platform-internal: the way into the window classes for the views, the
// input path and the platform's own windows (alerts, the tray host). The
// display's input for a window and its snapshot pass through here, so that
// the public headers carry no hook an application could call or override.
// WindowAccess is the one friend of BWindow and BAlert; its calls run with
// the window locked, on the window's thread for input.
//
// A window class that takes its own kinds of input or places its views on
// the screen itself installs a table of hooks in its constructor, a constant
// for the whole run. ~BWindow puts the plain window's table back first, since
// by then the subclass's members are gone, as a virtual call would then
// reach BWindow's own.
#ifndef WINDOW_ACCESS_H
#define WINDOW_ACCESS_H

#include <memory>

#include <Point.h>

class BView;
class BWindow;

namespace BPrivate {

struct InputEvent;
class InputQueue;
struct SyncBarrier;
struct WindowSnapshot;

struct WindowHooks {
	// One piece of the display's input for the window.
	void (*handleInput)(BWindow& window, const InputEvent& event);
	// Where the view's (0, 0) is on the screen.
	BPoint (*screenOriginOf)(const BWindow& window, const BView& view);
};

class WindowAccess {
public:
	static void HandleInput(BWindow& window, const InputEvent& event);
	static BPoint ScreenOriginOf(const BWindow& window, const BView& view);
	static void SetHooks(BWindow& window, const WindowHooks& hooks);

	// The plain window's table and its parts, for the windows that take
	// what they do not know on to them. HandleWindowInput checks modality
	// (a barrier passes always), then applies the input to the window or
	// hands it to its view. WindowScreenOriginOf is the window's place plus
	// the view's offset in it.
	static const WindowHooks kWindow;
	static void HandleWindowInput(BWindow& window, const InputEvent& event);
	static BPoint WindowScreenOriginOf(const BWindow& window, const BView& view);
	// An alert takes the display's button press.
	static const WindowHooks kAlert;
	static void HandleAlertInput(BWindow& window, const InputEvent& event);

	static uint32 Id(const BWindow& window);
	// Where the display's input for the window waits (an alert has it
	// routed under its alert id too, the tray host as the tray's).
	static const std::shared_ptr<InputQueue>& DisplayInputQueue(const BWindow& window);
	static void FillSnapshot(const BWindow& window, WindowSnapshot* snapshot);

	// What the views tell their window and ask of it.
	static BView* TopView(const BWindow& window);
	static void SetFocusView(BWindow& window, BView* view);
	static void ViewChanged(BWindow& window);
	static void ViewDetached(BWindow& window, BView* view);
	// Where the mouse was, in the window, and which buttons were down, for
	// the mouse event being handled (else the last one).
	static BPoint MouseWhere(const BWindow& window);
	static uint32 MouseButtons(const BWindow& window);

private:
	// A barrier waits behind whatever the window still has queued.
	static void HandleSync(BWindow& window, const SyncBarrier& barrier);
};

}  // namespace BPrivate

#endif
