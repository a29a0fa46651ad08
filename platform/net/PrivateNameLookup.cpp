#include "PrivateNameLookup.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "PrivateNetErrors.h"

namespace BPrivate {

namespace {

// What the caller and the lookup thread share; whichever lets go last
// frees it, so a caller that gave up leaves nothing for the thread to miss.
struct Request {
	std::string name;
	// Guards finished, status and address between the two threads.
	std::mutex lock;
	std::condition_variable done;
	bool finished = false;
	status_t status = B_ERROR;
	in_addr address{};
};

std::atomic<int> sRunning{0};

// Longer limits count as none: a year is far beyond any resolver's own, and
// the deadline must stay within the clock's range.
const bigtime_t kLongestLimit = 365LL * 24 * 3600 * 1000000;

void
Look(std::shared_ptr<Request> request)
{
	in_addr found{};
	status_t status = ResolveIPv4(request->name.c_str(), found);
	{
		std::lock_guard<std::mutex> hold(request->lock);
		request->status = status;
		request->address = found;
		request->finished = true;
	}
	request->done.notify_one();
	request.reset();
	sRunning.fetch_sub(1);
}

// Starts the lookup thread with every signal blocked, so process signals
// such as SIGTERM keep reaching the threads that wait for them.
status_t
StartLookup(const std::shared_ptr<Request>& request)
{
	sigset_t all, previous;
	sigfillset(&all);
	const int masked = pthread_sigmask(SIG_SETMASK, &all, &previous);
	status_t status = B_OK;
	try {
		std::thread(Look, request).detach();
	} catch (const std::system_error&) {
		status = B_NO_MORE_THREADS;
	}
	if (masked == 0)
		pthread_sigmask(SIG_SETMASK, &previous, nullptr);
	return status;
}

}

status_t
NameLookup::ResolveIPv4(const char* hostName, in_addr& address, bigtime_t timeout)
{
	if (hostName == nullptr || hostName[0] == '\0')
		return B_BAD_VALUE;
	if (inet_pton(AF_INET, hostName, &address) == 1)
		return B_OK;
	if (timeout < 0 || timeout > kLongestLimit)
		return BPrivate::ResolveIPv4(hostName, address);

	if (sRunning.fetch_add(1) >= kMaxRunning) {
		sRunning.fetch_sub(1);
		return B_BUSY;
	}
	std::shared_ptr<Request> request;
	try {
		request = std::make_shared<Request>();
		request->name = hostName;
	} catch (const std::bad_alloc&) {
		sRunning.fetch_sub(1);
		return B_NO_MEMORY;
	}
	status_t status = StartLookup(request);
	if (status != B_OK) {
		sRunning.fetch_sub(1);
		return status;
	}

	const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
	std::unique_lock<std::mutex> hold(request->lock);
	if (!request->done.wait_until(hold, deadline, [&] { return request->finished; }))
		return B_TIMED_OUT;
	if (request->status == B_OK)
		address = request->address;
	return request->status;
}

int
NameLookup::Running()
{
	return sRunning.load();
}

}
