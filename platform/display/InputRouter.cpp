#include <InputRouter.h>

#include <memory>

#include <Message.h>
#include <PrivateInputMessages.h>

namespace BPrivate {

InputRouter& InputRouter::Default()
{
	// Never destroyed: looper threads may still route input while the
	// process exits.
	static InputRouter* router = new InputRouter;
	return *router;
}

void InputRouter::Register(uint32 windowId, const BMessenger& window)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[windowId] = window;
}

void InputRouter::Unregister(uint32 windowId)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows.erase(windowId);
}

void InputRouter::RegisterTray(const BMessenger& trayHost)
{
	std::lock_guard<std::mutex> guard(fLock);
	fTray = trayHost;
}

void InputRouter::RegisterAlert(uint32 alertId, const BMessenger& alert)
{
	std::lock_guard<std::mutex> guard(fLock);
	fAlerts[alertId] = alert;
}

void InputRouter::UnregisterAlert(uint32 alertId)
{
	std::lock_guard<std::mutex> guard(fLock);
	fAlerts.erase(alertId);
}

void InputRouter::SetMenuSink(InputSink* sink)
{
	std::lock_guard<std::mutex> guard(fLock);
	fMenuSink = sink;
}

BMessage* InputRouter::MessageFor(const InputEvent& event)
{
	std::unique_ptr<BMessage> message;
	switch (event.kind) {
		case InputEvent::kMouseDown:
			message = std::make_unique<BMessage>(B_MOUSE_DOWN);
			message->AddPoint(kFieldViewWhere, event.where);
			message->AddInt32(kFieldButtons, static_cast<int32>(event.buttons));
			message->AddInt32(kFieldClicks, event.clicks);
			break;
		case InputEvent::kTextEdited:
			message = std::make_unique<BMessage>(kMsgTextEdited);
			message->AddString(kFieldText, event.text);
			break;
		case InputEvent::kValueChanged:
			message = std::make_unique<BMessage>(kMsgValueChanged);
			message->AddInt32(kFieldValue, event.value);
			break;
		case InputEvent::kRowSelected:
		case InputEvent::kRowInvoked:
			message = std::make_unique<BMessage>(
				event.kind == InputEvent::kRowSelected ? kMsgRowSelected : kMsgRowInvoked);
			message->AddInt32(kFieldIndex, event.value);
			break;
		case InputEvent::kKeyDown:
			message = std::make_unique<BMessage>(B_KEY_DOWN);
			message->AddString(kFieldBytes, event.text);
			message->AddInt8(kFieldByte, event.text.empty() ? 0 : static_cast<int8>(event.text[0]));
			break;
		case InputEvent::kCloseBox:
			message = std::make_unique<BMessage>(kMsgCloseBox);
			break;
		case InputEvent::kMoved:
			message = std::make_unique<BMessage>(B_WINDOW_MOVED);
			message->AddPoint(kFieldWhere, event.where);
			break;
		case InputEvent::kResized:
			message = std::make_unique<BMessage>(B_WINDOW_RESIZED);
			message->AddFloat(kFieldWidth, event.width);
			message->AddFloat(kFieldHeight, event.height);
			break;
		case InputEvent::kSync:
			message = std::make_unique<BMessage>(kMsgSync);
			message->AddInt64(kFieldMarker, static_cast<int64>(event.marker));
			break;
		case InputEvent::kTrayMouseDown:
			message = std::make_unique<BMessage>(kMsgTrayMouseDown);
			message->AddInt32(kFieldItemId, static_cast<int32>(event.view));
			message->AddPoint(kFieldWhere, event.where);
			message->AddInt32(kFieldButtons, static_cast<int32>(event.buttons));
			message->AddInt32(kFieldClicks, event.clicks);
			if (event.area.IsValid())
				message->AddRect(kFieldArea, event.area);
			return message.release();
		case InputEvent::kAlertButton:
			message = std::make_unique<BMessage>(kMsgAlertButton);
			message->AddInt32(kFieldWhich, event.value);
			return message.release();
		case InputEvent::kMenuChosen:
		case InputEvent::kMenuClosed:
			// Menus take their input through the menu sink.
			return nullptr;
	}
	if (message && event.view != 0)
		message->AddInt32(kFieldViewId, static_cast<int32>(event.view));
	return message.release();
}

void InputRouter::DeliverInput(const InputEvent& event)
{
	BMessenger target;
	InputSink* menuSink = nullptr;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (event.kind == InputEvent::kMenuChosen || event.kind == InputEvent::kMenuClosed) {
			menuSink = fMenuSink;
		} else if (event.kind == InputEvent::kTrayMouseDown) {
			target = fTray;
		} else if (event.kind == InputEvent::kAlertButton) {
			auto found = fAlerts.find(event.window);
			if (found == fAlerts.end())
				return;
			target = found->second;
		} else {
			auto found = fWindows.find(event.window);
			if (found == fWindows.end())
				return;
			target = found->second;
		}
	}
	if (menuSink != nullptr) {
		menuSink->DeliverInput(event);
		return;
	}
	if (!target.IsValid())
		return;
	std::unique_ptr<BMessage> message(MessageFor(event));
	// A zero timeout: the display never waits for room in a looper's queue.
	if (message)
		target.SendMessage(message.get(), static_cast<BHandler*>(nullptr), 0);
}

}	// namespace BPrivate
