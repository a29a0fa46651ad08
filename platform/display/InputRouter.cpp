/*
 * Hands each input event from the display to the one sink it concerns. Windows, alerts, the tray
 * host and the menu sink are registered here, and DeliverInput picks among them by the type of the
 * event. All of them share one lock, which is held to look up or change a target and released
 * before the target is called.
 */
#include <InputRouter.h>

#include <utility>

namespace BPrivate {

namespace {

std::shared_ptr<InputSink>
registered(const std::map<uint32, std::shared_ptr<InputSink>>& sinks, uint32 id)
{
	auto found = sinks.find(id);
	return found != sinks.end() ? found->second : nullptr;
}

}  // namespace

InputRouter&
InputRouter::Default()
{
	// Never destroyed: looper threads may still route input while the
	// process exits.
	static InputRouter* router = new InputRouter;
	return *router;
}

void
InputRouter::Register(uint32 windowId, std::shared_ptr<InputSink> window)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[windowId] = std::move(window);
}

void
InputRouter::Unregister(uint32 windowId)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows.erase(windowId);
}

void
InputRouter::RegisterTray(std::shared_ptr<InputSink> trayHost)
{
	std::lock_guard<std::mutex> guard(fLock);
	fTray = std::move(trayHost);
}

void
InputRouter::RegisterAlert(uint32 alertId, std::shared_ptr<InputSink> alert)
{
	std::lock_guard<std::mutex> guard(fLock);
	fAlerts[alertId] = std::move(alert);
}

void
InputRouter::UnregisterAlert(uint32 alertId)
{
	std::lock_guard<std::mutex> guard(fLock);
	fAlerts.erase(alertId);
}

void
InputRouter::SetMenuSink(InputSink* sink)
{
	std::lock_guard<std::mutex> guard(fLock);
	fMenuSink = sink;
}

void
InputRouter::DeliverInput(const InputEvent& event)
{
	// A shared pointer keeps the sink alive through the call below even if another thread
	// unregisters it after the lock is released. The menu sink is a plain pointer, so whoever sets
	// it must keep it valid.
	std::shared_ptr<InputSink> target;
	InputSink* menuSink = nullptr;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (std::holds_alternative<MenuItemChosen>(event)
			|| std::holds_alternative<MenuClosed>(event)) {
			menuSink = fMenuSink;
		} else if (std::holds_alternative<TrayMouseDown>(event)
			|| std::holds_alternative<TrayAvailabilityChanged>(event)) {
			target = fTray;
		} else if (const auto* pressed = std::get_if<AlertButtonPressed>(&event)) {
			target = registered(fAlerts, pressed->alert);
		} else {
			target = registered(fWindows, input_window(event));
		}
	}
	// An event with no registered target is dropped.
	if (menuSink != nullptr)
		menuSink->DeliverInput(event);
	else if (target)
		target->DeliverInput(event);
}

}  // namespace BPrivate
