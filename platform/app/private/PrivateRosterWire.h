// Private to the platform: the wire form of the per-user roster's sockets.
//
// A client sends one request and reads one reply, then both ends close:
//   request: uint32 magic 'ZRM1', uint32 payload length, payload (a flattened
//            BMessage, at most kRosterMaxPayload bytes)
//   reply:   uint32 magic 'ZRA1', int32 status of the delivery
// A request with the magic 'ZRQ1' asks for the application's reply to the
// message too: after a B_OK status the server sends, once the application
// has replied (or dropped the message: a B_NO_REPLY message),
//   answer:  uint32 magic 'ZRR1', uint32 length, a flattened BMessage of at
//            most kRosterMaxAnswer bytes
// All integers are little-endian. docs/roster.md describes the whole exchange.
#ifndef PRIVATE_ROSTER_WIRE_H
#define PRIVATE_ROSTER_WIRE_H

#include <chrono>
#include <cstring>

#include <SupportDefs.h>

namespace BPrivate {

constexpr uint32 kRosterRequestMagic = 0x5A524D31;  // "ZRM1"
constexpr uint32 kRosterReplyMagic = 0x5A524131;    // "ZRA1"
constexpr uint32 kRosterAskMagic = 0x5A525131;      // "ZRQ1"
constexpr uint32 kRosterAnswerMagic = 0x5A525231;   // "ZRR1"
constexpr size_t kRosterHeaderSize = 8;
constexpr size_t kRosterReplySize = 8;
constexpr uint32 kRosterMaxPayload = 64 * 1024;
// An answer comes from the user's own application and may list every host;
// the bound only keeps a confused peer from making the client take gigabytes.
constexpr uint32 kRosterMaxAnswer = 16 * 1024 * 1024;

using RosterClock = std::chrono::steady_clock;
using RosterDeadline = RosterClock::time_point;

// A deadline `timeout` microseconds from now; B_INFINITE_TIMEOUT (or anything
// too large to add) never expires.
inline RosterDeadline
roster_deadline(bigtime_t timeout)
{
	const RosterDeadline now = RosterClock::now();
	if (timeout < 0)
		timeout = 0;
	const auto limit =
		std::chrono::duration_cast<std::chrono::microseconds>(RosterDeadline::max() - now).count();
	if (timeout >= limit)
		return RosterDeadline::max();
	return now + std::chrono::microseconds(timeout);
}

inline void
roster_put_uint32(uint8* out, uint32 value)
{
	for (int i = 0; i < 4; i++)
		out[i] = uint8(value >> (8 * i));
}

inline uint32
roster_get_uint32(const uint8* in)
{
	return uint32(in[0]) | uint32(in[1]) << 8 | uint32(in[2]) << 16 | uint32(in[3]) << 24;
}

}  // namespace BPrivate

#endif
