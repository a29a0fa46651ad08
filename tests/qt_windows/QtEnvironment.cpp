// The one Qt set-up of this test program: every test here runs on the
// offscreen Qt display.
#include <gtest/gtest.h>

#include <DisplayConnection.h>

#include "QtTestDriver.h"

namespace {

class QtEnvironment : public testing::Environment {
public:
	void SetUp() override { QtTestDriver::UseOffscreenQt(); }
	// Before the process exits: Qt's lazily made globals are destroyed by
	// exit handlers, and its thread must not be painting then.
	void TearDown() override { BPrivate::stop_display_server(); }
};

[[maybe_unused]] testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new QtEnvironment);

}	// namespace
