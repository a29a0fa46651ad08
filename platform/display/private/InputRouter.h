// Platform-internal: routes input from the display to the party it is for.
// Each window registers the queue its input goes to under its id; tray
// clicks go to the tray host, menu input to the menu tracker, alert buttons
// to their alert. An event reaches its party as the value the display made.
#ifndef INPUT_ROUTER_H
#define INPUT_ROUTER_H

#include <map>
#include <memory>
#include <mutex>

#include <DisplayHost.h>

namespace BPrivate {

// Takes input on the thread that delivers it; it must neither wait nor take
// a looper's lock.
class InputSink {
public:
	virtual void DeliverInput(const InputEvent& event) = 0;

protected:
	virtual ~InputSink() = default;
};

class InputRouter : public DisplayHost {
public:
	static InputRouter& Default();

	void Register(uint32 windowId, std::shared_ptr<InputSink> window);
	void Unregister(uint32 windowId);
	// Alert ids are a space of their own.
	void RegisterTray(std::shared_ptr<InputSink> trayHost);
	void RegisterAlert(uint32 alertId, std::shared_ptr<InputSink> alert);
	void UnregisterAlert(uint32 alertId);
	void SetMenuSink(InputSink* sink);

	void DeliverInput(const InputEvent& event) override;

private:
	InputRouter() = default;
	~InputRouter() override = default;

	// Guards the four registrations below. A leaf lock: the sink is found
	// under it and handed the event after it is released, so nothing else
	// is ever locked or called while it is held.
	std::mutex fLock;
	std::map<uint32, std::shared_ptr<InputSink>> fWindows;
	std::map<uint32, std::shared_ptr<InputSink>> fAlerts;
	std::shared_ptr<InputSink> fTray;
	// Not owned; lives for the process.
	InputSink* fMenuSink = nullptr;
};

}  // namespace BPrivate

#endif
