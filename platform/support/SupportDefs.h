// Basic types shared by every kit of the platform.
#ifndef SUPPORT_DEFS_H
#define SUPPORT_DEFS_H

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include <Errors.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

// Signed, so that functions returning a count or position can return a negative status instead.
typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;

// The largest bigtime_t: adding a current time to it would overflow, so test for it first.
#define B_INFINITE_TIMEOUT ((bigtime_t)INT64_MAX)

#endif
