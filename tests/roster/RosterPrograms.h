// Paths of the programs the roster's process tests start.
#ifndef ROSTER_PROGRAMS_H
#define ROSTER_PROGRAMS_H

#include <string>

// Single launch, by its "BEOS:APP_FLAGS" resource.
inline const std::string kSingleLaunchApp = ZEPHLY_BINARY_DIR "/tests/roster/app/roster_test_app";
// The same program without resources: multiple launch.
inline const std::string kPlainApp = ZEPHLY_BINARY_DIR "/tests/roster/app/roster_plain_app";
inline const std::string kMsgSend = ZEPHLY_BINARY_DIR "/tools/msgsend/msgsend";
inline const std::string kHostsTool = ZEPHLY_BINARY_DIR "/tools/zephly-hosts/zephly-hosts";

inline const char* kTestAppSignature = "application/x-vnd.Test-RosterApp";

#endif
