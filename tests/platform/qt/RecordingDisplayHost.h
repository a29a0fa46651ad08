// A display host that keeps the input a display delivers, for tests that
// drive a display backend without windows behind it.
#ifndef RECORDING_DISPLAY_HOST_H
#define RECORDING_DISPLAY_HOST_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <DisplayHost.h>

// The event as the kind T; a failure of the test (and an empty T) when it
// is of another kind.
template <class T>
T
event_as(const BPrivate::InputEvent& event)
{
	if (const T* typed = std::get_if<T>(&event))
		return *typed;
	ADD_FAILURE() << "an input event of kind " << event.index() << ", not the one expected";
	return T{};
}

class RecordingDisplayHost : public BPrivate::DisplayHost {
public:
	~RecordingDisplayHost() override = default;

	void DeliverInput(const BPrivate::InputEvent& event) override
	{
		std::function<void(const BPrivate::InputEvent&)> answer;
		{
			std::lock_guard<std::mutex> hold(fLock);
			fEvents.push_back(event);
			answer = fAnswer;
		}
		fChanged.notify_all();
		if (answer)
			answer(event);
	}

	// Called for each event after it was recorded, on the display's thread.
	void SetAnswer(std::function<void(const BPrivate::InputEvent&)> answer)
	{
		std::lock_guard<std::mutex> hold(fLock);
		fAnswer = std::move(answer);
	}

	// Waits (generously) until count events arrived; returns them all.
	std::vector<BPrivate::InputEvent> WaitForEvents(size_t count)
	{
		return WaitForEventsFor(count, std::chrono::seconds(20));
	}

	std::vector<BPrivate::InputEvent> WaitForEventsFor(size_t count,
		std::chrono::milliseconds limit)
	{
		std::unique_lock<std::mutex> hold(fLock);
		fChanged.wait_for(hold, limit, [&] { return fEvents.size() >= count; });
		return fEvents;
	}

	std::vector<BPrivate::InputEvent> Events()
	{
		std::lock_guard<std::mutex> hold(fLock);
		return fEvents;
	}

	void Clear()
	{
		std::lock_guard<std::mutex> hold(fLock);
		fEvents.clear();
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BPrivate::InputEvent> fEvents;
	std::function<void(const BPrivate::InputEvent&)> fAnswer;
};

#endif
