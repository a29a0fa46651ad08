// These tests reason about which applications run; other test programs that
// run at the same time must not count.
#include "PrivateRuntimeDirectory.h"

namespace {

::testing::Environment* const kPrivateRoster
	= ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDirectory);

}	// namespace
