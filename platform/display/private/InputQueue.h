// Platform-internal: the input a looper has been handed and not yet
// handled, kept as the values the display made. For each event it keeps,
// the looper is posted one kMsgInput message; handling that message, the
// looper takes the oldest event kept. So input keeps its place among the
// looper's other messages without ever being packed into one.
#ifndef INPUT_QUEUE_H
#define INPUT_QUEUE_H

#include <deque>
#include <mutex>
#include <optional>

#include <InputRouter.h>
#include <Messenger.h>

namespace BPrivate {

class InputQueue : public InputSink {
public:
	explicit InputQueue(const BMessenger& looper);
	~InputQueue() override;

	// Any thread. Keeps the event and posts the looper its kMsgInput
	// message, without waiting; for a looper that is gone the event stays
	// here unhandled until the queue goes.
	void DeliverInput(const InputEvent& event) override;
	// The looper's thread, for each kMsgInput it handles: the oldest event.
	std::optional<InputEvent> Next();

private:
	// Guards fEvents. A leaf lock, held only to add or take one event: the
	// looper is posted to after it is released.
	std::mutex fLock;
	std::deque<InputEvent> fEvents;
	const BMessenger fLooper;
};

}  // namespace BPrivate

#endif
