// Every test program runs with a per-user roster of its own (see
// PrivateRuntimeDirectory.h): tests that build applications, or start the
// single-launch program, must not meet those of test programs running at the
// same time. A second single-launch start would end at once with status 0,
// which would pass for a test that never ran.
#include "PrivateRuntimeDirectory.h"

namespace {

::testing::Environment* const kPrivateRoster
	= ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDirectory);

}	// namespace
