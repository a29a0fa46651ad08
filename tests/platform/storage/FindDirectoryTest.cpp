/*
 * Checks how find_directory turns XDG_CONFIG_HOME and HOME into the user settings directory, and
 * when it creates that directory. Each test takes a scratch directory, points the variables into
 * it with ScopedEnv and then looks up, so the variable must be set before the call. Results come
 * back through a BPath, which holds no path after the failed calls.
 */
#include <FindDirectory.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "ScopedEnv.h"
#include "TempSettingsDir.h"

TEST(FindDirectory, SettingsDirectoryFollowsTheEnvironment)
{
	TempSettingsDir scratch;
	// Named here but not created, so the last check can tell whether a lookup made it.
	std::string home = scratch.Path() + "/home";
	struct Case {
		const char* label;
		const char* configHome;
		std::string expected;
	} cases[] = {
		{"absolute XDG_CONFIG_HOME", "/srv/config", "/srv/config"},
		{"relative XDG_CONFIG_HOME is ignored", "relative/config", home + "/.config"},
		{"empty XDG_CONFIG_HOME is ignored", "", home + "/.config"},
		{"no XDG_CONFIG_HOME", nullptr, home + "/.config"},
	};
	ScopedEnv homeVariable("HOME", home.c_str());
	for (const Case& c : cases) {
		ScopedEnv configVariable("XDG_CONFIG_HOME", c.configHome);
		BPath path;
		ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK) << c.label;
		EXPECT_STREQ(path.Path(), c.expected.c_str()) << c.label;
	}
	EXPECT_FALSE(std::filesystem::exists(home)) << "a lookup must not create anything";
}

TEST(FindDirectory, CreatesTheDirectoryOnlyWhenAsked)
{
	TempSettingsDir scratch;
	// Neither a nor b is made here, so the creating call has to make the parents too.
	std::string target = scratch.Path() + "/a/b/config";
	ScopedEnv configVariable("XDG_CONFIG_HOME", target.c_str());

	BPath path;
	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, false), B_OK);
	EXPECT_FALSE(std::filesystem::exists(target));

	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
	struct stat info;
	ASSERT_EQ(stat(target.c_str(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	// No bits for group or others: 0700 passes, 0755 leaves 0055 and fails.
	EXPECT_EQ(info.st_mode & 0077, 0u);

	// A plain file where the directory should be.
	std::string blocked = scratch.Path() + "/file";
	{
		std::ofstream(blocked) << "x";
	}
	ScopedEnv blockedVariable("XDG_CONFIG_HOME", blocked.c_str());
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_NOT_A_DIRECTORY);
	EXPECT_EQ(find_directory(static_cast<directory_which>(1), &path), B_BAD_VALUE);
	EXPECT_EQ(path.Path(), nullptr);
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, nullptr), B_BAD_VALUE);
}
