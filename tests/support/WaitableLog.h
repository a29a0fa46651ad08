// A thread-safe list of values that a test can wait on, in real time and
// with a generous bound, instead of sleeping.
#ifndef WAITABLE_LOG_H
#define WAITABLE_LOG_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

template<typename Value>
class WaitableLog {
public:
	void Add(const Value& value)
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fValues.push_back(value);
		fChanged.notify_all();
	}

	// True once at least `count` values are in; false after `timeout`.
	bool WaitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
	{
		std::unique_lock<std::mutex> lock(fMutex);
		return fChanged.wait_for(lock, timeout, [&] { return fValues.size() >= count; });
	}

	std::vector<Value> Values() const
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fValues;
	}

	size_t Count() const
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fValues.size();
	}

private:
	mutable std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Value> fValues;
};

#endif
