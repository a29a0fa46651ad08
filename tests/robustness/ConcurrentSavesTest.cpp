// Two processes that save the same settings file at once, as the program
// and zephly-hosts do: each save clears what killed saves left beside the
// file, and must never take the other's new file, still being written,
// for such a leftover.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SyscallRefusal.h"
#include "TempSettingsDir.h"
#include "TestSkip.h"

namespace {

constexpr int kSaves = 150;

int sFailedSaves = 0;

void
CountFailure(const PrefsNotice& notice)
{
	if (notice.kind == PrefsNotice::kSaveFailed)
		sFailedSaves++;
}

}

// Without unnamed files each new file has its name for the whole of its
// write and sync: the widest window for another process to see it.
TEST(ConcurrentSaves, NoSaveTakesAnotherProcesssNewFileForALeftover)
{
	TempSettingsDir dir;
	{
		Prefs prefs;
		SettingsLayout::WriteFirstRunDefaults(prefs);
	}
	pid_t savers[2];
	for (pid_t& saver : savers) {
		saver = fork();
		ASSERT_GE(saver, 0);
		if (saver == 0) {
			if (!RefuseUnnamedFiles(EOPNOTSUPP).empty())
				_exit(100);
			Prefs::SetNoticeListener(&CountFailure);
			for (int i = 0; i < kSaves; i++) {
				Prefs prefs;
				prefs.SetInt32(kUpdateDelayKey, 1000 + i * 2 + (getpid() % 2));
			}
			_exit(sFailedSaves > 99 ? 99 : sFailedSaves);
		}
	}
	for (pid_t saver : savers) {
		int status = 0;
		ASSERT_EQ(waitpid(saver, &status, 0), saver);
		ASSERT_TRUE(WIFEXITED(status));
		if (WEXITSTATUS(status) == 100)
			ZEPHLY_SKIP() << "a seccomp filter is not allowed here";
		EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one process";
	}
	for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
		EXPECT_EQ(entry.path().filename(), "Zephly_Client_Settings");
	Prefs prefs;
	EXPECT_EQ(prefs.status, B_OK);
}
