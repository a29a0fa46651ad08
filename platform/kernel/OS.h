// Kernel services: threads, sleeping and the system clock.
#ifndef OS_H
#define OS_H

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32

enum {
	B_IDLE_PRIORITY = 0,
	B_LOWEST_ACTIVE_PRIORITY = 1,
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120,
};

// Signal numbers understood by send_signal. Only SIGCONT has an effect: it
// ends a snooze in progress in the target thread. No POSIX signal is raised.
#ifndef SIGCONT
#define SIGCONT 18
#endif

typedef status_t (*thread_func)(void* data);
typedef thread_func thread_entry;

// Creates a suspended thread; resume_thread starts it.
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* returnValue);
thread_id find_thread(const char* name);
status_t get_thread_name(thread_id thread, char* buffer, size_t size);
int32 get_thread_priority(thread_id thread);

// Sleeps through the replaceable clock (see KernelClock.h); returns
// B_INTERRUPTED when a SIGCONT woke the thread, else B_OK (the time ran out,
// or wake_thread woke it).
status_t snooze(bigtime_t microseconds);
status_t send_signal(thread_id thread, unsigned int signal);

// Ends the thread's snooze in progress or, when it is not sleeping, its next
// one, at once; several wake-ups before that count as one. Lets a thread
// check for work under its own lock, sleep without it, and still lose no
// wake-up sent in between. That snooze returns B_OK.
status_t wake_thread(thread_id thread);

// Microseconds since an arbitrary start, through the same clock. The system
// clock counts time spent suspended (CLOCK_BOOTTIME), so a sleep whose end
// passed during a suspend ends at the resume.
bigtime_t system_time();

#endif
