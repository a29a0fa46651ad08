#include "PrivateNameLookup.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "PrivateErrno.h"
#include "PrivateNetErrors.h"

namespace BPrivate {

namespace {

// What a caller and the worker looking its name up share; whichever lets go
// last frees it, so a caller that gave up leaves nothing for the worker to
// miss. Its fields are guarded by the pool's lock.
struct Request {
	std::string name;
	std::condition_variable done;
	bool finished = false;
	status_t status = B_ERROR;
	in_addr address{};
};

// Lookup workers made once and kept for the process: a thread per lookup
// cost a creation and an exit per host. At most kMaxRunning of them exist,
// since a worker is made only when every one there is busy and no more than
// kMaxRunning lookups run at once. An idle worker waits without a time
// limit, so it costs no wake-up; one whose caller gave up finishes the
// lookup, then waits for the next.
class LookupPool {
public:
	status_t Resolve(const char* hostName, in_addr& address, bigtime_t timeout);
	status_t Prepare();
	int Running();

private:
	friend LookupPool& Pool();

	static void* Work(void* pool);
	void Serve();
	status_t StartWorker();
	void ForkedChild();

	// The one lock of the pool: it guards the counts, the queue and every
	// request's fields. It is held only to hand a request over or to take a
	// result, never across a lookup, so a single lock costs no waiting.
	std::mutex fLock;
	// Idle workers wait here for a queued request.
	std::condition_variable fQueued;
	// Requests handed over and not yet taken, oldest at fFirst: no more
	// than are running, so a ring of that bound never needs to grow.
	std::array<std::shared_ptr<Request>, NameLookup::kMaxRunning> fQueue;
	int fFirst = 0;
	int fWaiting = 0;
	// Lookups queued or being resolved, given up on or not.
	int fRunning = 0;
	int fWorkers = 0;
};

// Made once, in place, and never destroyed: workers may still be waiting or
// resolving while the process exits, and must not find the pool gone.
LookupPool* sPool = nullptr;

LookupPool&
Pool()
{
	alignas(LookupPool) static unsigned char storage[sizeof(LookupPool)];
	static LookupPool* pool = [] {
		sPool = new (storage) LookupPool;
		// A forked child has none of the parent's workers: it starts with
		// an empty pool. The lock is held over the fork so that the child
		// never inherits it mid-change. sPool is set before, so a fork
		// racing with this start finds the pool whole.
		pthread_atfork([] { sPool->fLock.lock(); }, [] { sPool->fLock.unlock(); },
			[] { sPool->ForkedChild(); });
		return sPool;
	}();
	return *pool;
}

// Longer limits count as none: a year is far beyond any resolver's own, and
// the deadline must stay within the clock's range.
const bigtime_t kLongestLimit = 365LL * 24 * 3600 * 1000000;

void
LookupPool::ForkedChild()
{
	// Queued requests are shared with callers the child does not have; a
	// caller's share keeps its request, the rest are freed here.
	for (std::shared_ptr<Request>& request : fQueue)
		request.reset();
	fFirst = 0;
	fWaiting = 0;
	// The condition variable still counts the parent's idle workers as its
	// waiters, and a signal would go to one of them: it is made anew in
	// place, since destroying it would wait for those waiters for ever.
	new (&fQueued) std::condition_variable;
	fRunning = 0;
	fWorkers = 0;
	fLock.unlock();
}

void*
LookupPool::Work(void* pool)
{
	static_cast<LookupPool*>(pool)->Serve();
	return nullptr;
}

void
LookupPool::Serve()
{
	// Named so that a thread listing tells the workers from the rest.
	pthread_setname_np(pthread_self(), "name lookup");
	std::unique_lock<std::mutex> hold(fLock);
	for (;;) {
		fQueued.wait(hold, [this] { return fWaiting > 0; });
		std::shared_ptr<Request> request = std::move(fQueue[fFirst]);
		fFirst = (fFirst + 1) % NameLookup::kMaxRunning;
		fWaiting--;
		hold.unlock();

		in_addr found{};
		const status_t status = ResolveIPv4(request->name.c_str(), found);

		hold.lock();
		request->status = status;
		request->address = found;
		request->finished = true;
		// Counted idle before its caller wakes, so that the caller's next
		// lookup finds this worker free instead of making another.
		fRunning--;
		request->done.notify_one();
		request.reset();
	}
}

// Starts a worker with every signal blocked, so process signals such as
// SIGTERM keep reaching the threads that wait for them, and counts it.
// Called with fLock held.
status_t
LookupPool::StartWorker()
{
	sigset_t all, previous;
	sigfillset(&all);
	const int masked = pthread_sigmask(SIG_SETMASK, &all, &previous);
	pthread_t thread;
	const int started = pthread_create(&thread, nullptr, Work, this);
	if (masked == 0)
		pthread_sigmask(SIG_SETMASK, &previous, nullptr);
	if (started != 0)
		return started == EAGAIN ? B_NO_MORE_THREADS : status_from_errno(started);
	pthread_detach(thread);
	fWorkers++;
	return B_OK;
}

status_t
LookupPool::Resolve(const char* hostName, in_addr& address, bigtime_t timeout)
{
	std::shared_ptr<Request> request;
	try {
		request = std::make_shared<Request>();
		request->name = hostName;
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}

	std::unique_lock<std::mutex> hold(fLock);
	if (fRunning >= NameLookup::kMaxRunning)
		return B_BUSY;
	// Every running lookup has a worker of its own, so a request queued here
	// is taken at once.
	if (fWorkers <= fRunning) {
		const status_t started = StartWorker();
		if (started != B_OK)
			return started;
	}
	fQueue[(fFirst + fWaiting) % NameLookup::kMaxRunning] = request;
	fWaiting++;
	fRunning++;
	fQueued.notify_one();

	const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
	if (!request->done.wait_until(hold, deadline, [&] { return request->finished; }))
		return B_TIMED_OUT;
	if (request->status == B_OK)
		address = request->address;
	return request->status;
}

status_t
LookupPool::Prepare()
{
	std::lock_guard<std::mutex> hold(fLock);
	return fWorkers > 0 ? B_OK : StartWorker();
}

int
LookupPool::Running()
{
	std::lock_guard<std::mutex> hold(fLock);
	return fRunning;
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
	return Pool().Resolve(hostName, address, timeout);
}

status_t
NameLookup::Prepare()
{
	return Pool().Prepare();
}

int
NameLookup::Running()
{
	return Pool().Running();
}

}
