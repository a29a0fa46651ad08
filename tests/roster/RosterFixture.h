// A private roster directory for each test: XDG_RUNTIME_DIR points into a
// fresh temporary directory, so tests never meet each other's sockets or a
// real running instance.
#ifndef ROSTER_FIXTURE_H
#define ROSTER_FIXTURE_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include "PrivateNetwork.h"
#include <unistd.h>

// Tests derive from this class; the two variables are changed for the whole process, so TearDown
// puts them back for the tests that follow.
class RosterFixture : public ::testing::Test {
protected:
	void SetUp() override
	{
		SKIP_WITHOUT_PRIVATE_NETWORK();
		char pattern[] = "/tmp/roster-test-XXXXXX";
		ASSERT_NE(::mkdtemp(pattern), nullptr);
		fRoot = pattern;
		fRuntime = fRoot + "/run";
		std::filesystem::create_directory(fRuntime);
		// Mode 0700, as the XDG rules ask of a runtime directory.
		std::filesystem::permissions(fRuntime, std::filesystem::perms::owner_all);
		// The old values must be read before the setenv calls below replace them.
		SaveVariable("XDG_RUNTIME_DIR", &fSavedRuntime, &fHadRuntime);
		SaveVariable("TMPDIR", &fSavedTemporary, &fHadTemporary);
		::setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
		::setenv("TMPDIR", fRoot.c_str(), 1);
	}

	void TearDown() override
	{
		RestoreVariable("XDG_RUNTIME_DIR", fSavedRuntime, fHadRuntime);
		RestoreVariable("TMPDIR", fSavedTemporary, fHadTemporary);
		std::error_code ignored;
		std::filesystem::remove_all(fRoot, ignored);
	}

	// Only the path: SetUp makes the `run` directory above it, not this one.
	std::string RosterDirectory() const { return fRuntime + "/zephly"; }

	std::string fRoot;
	std::string fRuntime;

private:
	// Copies the text, since a later setenv may invalidate getenv's pointer. `had` tells an unset
	// variable from an empty one.
	static void SaveVariable(const char* name, std::string* value, bool* had)
	{
		const char* current = ::getenv(name);
		*had = current != nullptr;
		if (current != nullptr)
			*value = current;
	}

	static void RestoreVariable(const char* name, const std::string& value, bool had)
	{
		if (had)
			::setenv(name, value.c_str(), 1);
		else
			::unsetenv(name);
	}

	std::string fSavedRuntime;
	std::string fSavedTemporary;
	bool fHadRuntime = false;
	bool fHadTemporary = false;
};

#endif
