// spawn_thread and friends over std::thread. Each thread has a record in one
// registry; a spawned thread waits on its record until resume_thread.
#include <OS.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "PrivateThreads.h"

namespace BPrivate {

namespace {

struct ThreadRecord : std::enable_shared_from_this<ThreadRecord> {
	enum State { kSuspended, kRunning, kExited };

	thread_id id = -1;
	std::shared_ptr<SleepChannel> channel = std::make_shared<SleepChannel>();
	bool spawned = false;

	// Guarded by Registry::mutex.
	std::string name;
	int32 priority = B_NORMAL_PRIORITY;
	pid_t kernelThread = 0;
	State state = kRunning;
	status_t exitValue = B_OK;
	bool detached = false;
	thread_func entry = nullptr;
	void* data = nullptr;
};

struct Registry {
	// Guards every record's mutable fields and the map. Never held while
	// a thread entry runs or while any other lock is taken.
	std::mutex mutex;
	std::condition_variable changed;
	std::map<thread_id, std::shared_ptr<ThreadRecord>> threads;
	thread_id nextId = 1;
};

Registry&
registry()
{
	// Never destroyed: detached threads may still run while the process exits.
	static Registry* instance = new Registry;
	return *instance;
}

pid_t
kernel_thread_id()
{
	return (pid_t)syscall(SYS_gettid);
}

// The calling thread's record, owned by the registry (and, for a spawned
// thread, by thread_main as long as it runs). A plain pointer: a thread_local
// with a destructor is registered at its first use in a thread under the
// dynamic loader's lock, which dlopen holds for as long as it loads a library,
// and the display's start loads Qt. A thread starting then waited for it.
thread_local ThreadRecord* tCurrent = nullptr;

// Removes the record of a thread that the platform did not create when that
// thread ends. A thread-specific key's destructor needs no loader lock.
void
forget_adopted_thread(void* value)
{
	const thread_id id = static_cast<thread_id>(reinterpret_cast<intptr_t>(value));
	tCurrent = nullptr;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	reg.threads.erase(id);
}

// Made once; when the key cannot be made, the records of adopted threads
// stay for the process, which loses nothing but their memory.
bool
adopted_thread_key(pthread_key_t* key)
{
	static pthread_key_t made;
	static const bool ready = pthread_key_create(&made, forget_adopted_thread) == 0;
	*key = made;
	return ready;
}

std::shared_ptr<ThreadRecord>
current_record()
{
	if (tCurrent != nullptr)
		return tCurrent->shared_from_this();
	auto record = std::make_shared<ThreadRecord>();
	char name[16] = "";
	if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
		name[0] = '\0';
	Registry& reg = registry();
	{
		std::lock_guard<std::mutex> guard(reg.mutex);
		record->id = reg.nextId++;
		record->channel->thread = record->id;
		record->name = name;
		record->kernelThread = kernel_thread_id();
		reg.threads[record->id] = record;
	}
	tCurrent = record.get();
	// Without the key, or its value, the record stays for the process.
	pthread_key_t key;
	if (adopted_thread_key(&key))
		(void)pthread_setspecific(key, reinterpret_cast<void*>(static_cast<intptr_t>(record->id)));
	return record;
}

std::shared_ptr<ThreadRecord>
find_record(thread_id thread)
{
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	auto found = reg.threads.find(thread);
	if (found == reg.threads.end())
		return nullptr;
	return found->second;
}

status_t
apply_priority(pid_t kernelThread, int32 priority)
{
	if (setpriority(PRIO_PROCESS, (id_t)kernelThread, nice_for_priority(priority)) != 0)
		return B_NOT_ALLOWED;
	return B_OK;
}

void
thread_main(std::shared_ptr<ThreadRecord> record)
{
	tCurrent = record.get();
	Registry& reg = registry();
	thread_func entry;
	void* data;
	{
		std::unique_lock<std::mutex> lock(reg.mutex);
		record->kernelThread = kernel_thread_id();
		// The kernel keeps 15 characters of a thread name. A name it refuses
		// only loses its display in tools such as top; the platform keeps it.
		std::string shortName = record->name.substr(0, 15);
		(void)pthread_setname_np(pthread_self(), shortName.c_str());
		// Lowering the niceness of a thread that inherited a higher one needs
		// privileges; such a thread keeps the inherited value.
		(void)apply_priority(record->kernelThread, record->priority);
		reg.changed.notify_all();
		reg.changed.wait(lock, [&] { return record->state != ThreadRecord::kSuspended; });
		entry = record->entry;
		data = record->data;
	}

	status_t result = entry(data);

	// The record may go with this function; what runs on the thread after
	// it (another thread_local's destructor) gets a record of its own.
	tCurrent = nullptr;
	std::lock_guard<std::mutex> guard(reg.mutex);
	record->state = ThreadRecord::kExited;
	record->exitValue = result;
	if (record->detached)
		reg.threads.erase(record->id);
	reg.changed.notify_all();
}

}  // namespace

std::shared_ptr<SleepChannel>
current_sleep_channel()
{
	return current_record()->channel;
}

std::shared_ptr<SleepChannel>
sleep_channel_of(thread_id thread)
{
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (!record)
		return nullptr;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	if (record->state == ThreadRecord::kExited)
		return nullptr;
	return record->channel;
}

void
detach_current_thread()
{
	std::shared_ptr<ThreadRecord> record = current_record();
	if (!record->spawned)
		return;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	record->detached = true;
}

int
nice_for_priority(int32 priority)
{
	if (priority >= B_NORMAL_PRIORITY)
		return 0;
	if (priority < 0)
		priority = 0;
	return std::min(19, (B_NORMAL_PRIORITY - priority) * 2);
}

}  // namespace BPrivate

using namespace BPrivate;

thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;

	auto record = std::make_shared<ThreadRecord>();
	record->spawned = true;
	record->state = ThreadRecord::kSuspended;
	record->name = name != nullptr ? std::string(name).substr(0, B_OS_NAME_LENGTH - 1) : "";
	record->priority = priority;
	record->entry = function;
	record->data = data;

	Registry& reg = registry();
	{
		std::lock_guard<std::mutex> guard(reg.mutex);
		record->id = reg.nextId++;
		record->channel->thread = record->id;
		reg.threads[record->id] = record;
	}

	try {
		std::thread(thread_main, record).detach();
	} catch (const std::system_error&) {
		std::lock_guard<std::mutex> guard(reg.mutex);
		reg.threads.erase(record->id);
		return B_NO_MORE_THREADS;
	}
	return record->id;
}

status_t
resume_thread(thread_id thread)
{
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	if (record->state != ThreadRecord::kSuspended)
		return B_BAD_THREAD_STATE;
	record->state = ThreadRecord::kRunning;
	reg.changed.notify_all();
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* returnValue)
{
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (!record || !record->spawned || record.get() == tCurrent)
		return B_BAD_THREAD_ID;
	Registry& reg = registry();
	std::unique_lock<std::mutex> lock(reg.mutex);
	// Waiting on a thread that was never resumed starts it, or the wait
	// would never end.
	if (record->state == ThreadRecord::kSuspended) {
		record->state = ThreadRecord::kRunning;
		reg.changed.notify_all();
	}
	reg.changed.wait(lock, [&] { return record->state == ThreadRecord::kExited; });
	if (returnValue != nullptr)
		*returnValue = record->exitValue;
	reg.threads.erase(thread);
	return B_OK;
}

int32
get_thread_priority(thread_id thread)
{
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	return record->priority;
}

thread_id
find_thread(const char* name)
{
	if (name == nullptr)
		return current_record()->id;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	for (const auto& [id, record] : reg.threads) {
		if (record->state != ThreadRecord::kExited && record->name == name)
			return id;
	}
	return B_NAME_NOT_FOUND;
}

status_t
get_thread_name(thread_id thread, char* buffer, size_t size)
{
	if (buffer == nullptr || size == 0)
		return B_BAD_VALUE;
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	Registry& reg = registry();
	std::lock_guard<std::mutex> guard(reg.mutex);
	size_t length = std::min(size - 1, record->name.size());
	memcpy(buffer, record->name.data(), length);
	buffer[length] = '\0';
	return B_OK;
}
