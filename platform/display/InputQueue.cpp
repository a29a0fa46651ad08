#include <InputQueue.h>

#include <Message.h>
#include <PrivateInputMessages.h>

namespace BPrivate {

InputQueue::InputQueue(const BMessenger& looper) : fLooper(looper)
{
}

InputQueue::~InputQueue() = default;

void
InputQueue::DeliverInput(const InputEvent& event)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEvents.push_back(event);
	}
	// Every message takes the oldest event, so two threads that deliver at
	// once still have their events handled in the order they were kept.
	BMessage wakeUp(kMsgInput);
	// A zero timeout: the display never waits for a looper.
	fLooper.SendMessage(&wakeUp, static_cast<BHandler*>(nullptr), 0);
}

std::optional<InputEvent>
InputQueue::Next()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fEvents.empty())
		return std::nullopt;
	InputEvent event = std::move(fEvents.front());
	fEvents.pop_front();
	return event;
}

}  // namespace BPrivate
