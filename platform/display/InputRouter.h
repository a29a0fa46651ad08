// Platform-internal: routes input from the display to the windows. Each
// window registers its id with a messenger to itself; an input event becomes
// a message posted to that messenger (never a lock, never a wait).
#ifndef INPUT_ROUTER_H
#define INPUT_ROUTER_H

#include <map>
#include <mutex>

#include <DisplayHost.h>
#include <Messenger.h>

class BMessage;

namespace BPrivate {

// Takes the input of open menus, which belong to no looper. Called on the
// thread that delivers the input; it must neither wait nor take a looper's
// lock.
class InputSink {
public:
	virtual void DeliverInput(const InputEvent& event) = 0;

protected:
	virtual ~InputSink() = default;
};

class InputRouter : public DisplayHost {
public:
	static InputRouter& Default();

	void Register(uint32 windowId, const BMessenger& window);
	void Unregister(uint32 windowId);
	// Tray clicks go to the tray host; alert buttons to their alert (alert
	// ids are a space of their own); menu events to the menu sink.
	void RegisterTray(const BMessenger& trayHost);
	void RegisterAlert(uint32 alertId, const BMessenger& alert);
	void UnregisterAlert(uint32 alertId);
	void SetMenuSink(InputSink* sink);

	void DeliverInput(const InputEvent& event) override;

	// The message a window receives for the event; null for an unknown kind.
	static BMessage* MessageFor(const InputEvent& event);

private:
	InputRouter() = default;
	~InputRouter() override = default;

	// Guards the window and alert tables, the tray target and the menu sink; a
	// leaf lock: nothing else is locked under it and messages are sent after it
	// is released.
	std::mutex fLock;
	std::map<uint32, BMessenger> fWindows;
	std::map<uint32, BMessenger> fAlerts;
	BMessenger fTray;
	// Not owned; lives for the process.
	InputSink* fMenuSink = nullptr;
};

}	// namespace BPrivate

#endif
