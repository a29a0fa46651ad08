// Private to the platform: where the per-user roster's sockets live and how a
// signature becomes a socket name.
//
// The directory is "zephly" inside $XDG_RUNTIME_DIR when that is set, absolute
// and a directory of this user's that nobody else may write to; otherwise
// ".cache/zephly/roster-<short host name>" in the user's home, a place no other
// user can take first (a shared /tmp can be). Each directory of ours is
// created 0700 and, before any use, must be a real directory (not a symbolic
// link), owned by this user, with mode 0700 exactly; anything else is refused.
#ifndef PRIVATE_ROSTER_ADDRESS_H
#define PRIVATE_ROSTER_ADDRESS_H

#include <string>

#include <SupportDefs.h>

namespace BPrivate {

class RosterAddress {
public:
	// Longest socket name made from a signature, without the ".sock" suffix.
	static constexpr size_t kMaxNameLength = 64;
	// Longest host name part of the home directory's roster name; a home
	// shared by several machines gets one roster per machine.
	static constexpr size_t kMaxHostLength = 24;

	// Finds (creating it when missing) and verifies the roster directory.
	static status_t Directory(std::string* directory);

	// The socket name for a signature: lower-cased (signatures are MIME
	// types, which do not distinguish case), every byte outside
	// [A-Za-z0-9._-] replaced by '_', and a longer name cut short and
	// ended by a hash of the whole signature so that it stays distinct.
	// Empty for a null or empty signature.
	static std::string SocketName(const char* signature);

	// Directory() joined with SocketName() and ".sock".
	static status_t SocketPath(const char* signature, std::string* path);

private:
	static status_t HomeDirectory(std::string* directory);
	static status_t Verify(const std::string& directory);
};

}  // namespace BPrivate

#endif
