// Gives a test process a per-user roster of its own: XDG_RUNTIME_DIR points
// into a fresh private directory for the whole run, so applications that the
// tests create (and the programs they start) neither see nor are seen by
// those of other test processes running at the same time. Every test area's
// program registers it (PrivateRuntimeDirectory.cpp, added by
// zephly_test_area).
#ifndef PRIVATE_RUNTIME_DIRECTORY_H
#define PRIVATE_RUNTIME_DIRECTORY_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class PrivateRuntimeDirectory : public ::testing::Environment {
public:
	void SetUp() override
	{
		char pattern[] = "/tmp/zephly-test-run-XXXXXX";
		// mkdtemp makes the directory 0700, as a runtime directory must be.
		ASSERT_NE(::mkdtemp(pattern), nullptr);
		fDirectory = pattern;
		::setenv("XDG_RUNTIME_DIR", fDirectory.c_str(), 1);
	}

	void TearDown() override
	{
		std::error_code ignored;
		std::filesystem::remove_all(fDirectory, ignored);
	}

private:
	std::string fDirectory;
};

#endif
