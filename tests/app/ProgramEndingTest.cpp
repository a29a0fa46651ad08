// How the program ends when it is told to from outside: SIGTERM, SIGINT or
// SIGHUP, however early they come, end it as a quit does (status 0, its
// roster socket removed); a file-size limit makes a save fail, said so,
// instead of ending the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <Roster.h>

#include "AppIdentity.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "NoFileGrowth.h"
#include "RosterFixture.h"
#include "ScopedEnv.h"
#include "TempSettingsDir.h"

namespace {

const char* const kSocketName = "application_x-vnd.orsek-zephlyupdater.sock";

// True while `pid` waits for a whole-file lock that another holds.
bool
WaitsForFileLock(pid_t pid)
{
	std::ifstream locks("/proc/locks");
	std::string line;
	while (std::getline(locks, line)) {
		std::istringstream words(line);
		std::string number, arrow, kind, mode, access, owner;
		words >> number >> arrow >> kind >> mode >> access >> owner;
		if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid))
			return true;
	}
	return false;
}

class ProgramEnding : public RosterFixture {
protected:
	std::string SocketPath() const { return RosterDirectory() + "/" + kSocketName; }

	ScopedEnv fDisplay{"ZEPHLY_DISPLAY", "headless"};
	TempSettingsDir fSettingsDir;
};

}  // namespace

// "early": the signal comes while the program's start waits for the roster's
// lock, which this test holds (as a second start at that moment would):
// before the application watches for signals. Deterministic, unlike a
// signal sent at a guessed moment after the start.
TEST_F(ProgramEnding, EndingSignalsEndItCleanlyHoweverEarly)
{
	struct Case {
		const char* label;
		int signal;
		bool early;
	};
	const Case cases[] = {
		{"SIGTERM early", SIGTERM, true},
		{"SIGINT early", SIGINT, true},
		{"SIGHUP early", SIGHUP, true},
		{"SIGHUP while it runs", SIGHUP, false},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.label);
		std::filesystem::create_directories(RosterDirectory());
		std::filesystem::permissions(RosterDirectory(), std::filesystem::perms::owner_all);
		const std::string lockPath = SocketPath() + ".lock";
		// Close-on-exec: the program must not inherit the lock it waits for.
		const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
		ASSERT_GE(lock, 0);
		ASSERT_EQ(::flock(lock, LOCK_EX), 0);

		ChildProcess program;
		ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
		ASSERT_TRUE(eventually([&] { return WaitsForFileLock(program.Pid()); }));
		if (entry.early)
			program.Kill(entry.signal);
		::close(lock);
		if (!entry.early) {
			ASSERT_TRUE(eventually([] { return be_roster->IsRunning(kAppSignature); }));
			program.Kill(entry.signal);
		}

		EXPECT_EQ(program.Wait(), 0) << program.Errors();
		EXPECT_FALSE(std::filesystem::exists(SocketPath()));
		EXPECT_FALSE(be_roster->IsRunning(kAppSignature));
	}
}

// The start keeps a damaged file's bytes in a copy before it writes over
// it; with no room for the copy nothing is written, the program says why
// and runs on.
TEST_F(ProgramEnding, AFileSizeLimitFailsTheSaveAndEndsNothing)
{
	SKIP_UNDER_A_RUNTIME_THAT_WRITES_FILES();
	const std::vector<char> damaged = {'n', 'o', 't', ' ', 's', 'e', 't', 't', 'i', 'n', 'g', 's'};
	fSettingsDir.WriteSettingsFile(damaged);

	ChildProcess program;
	ASSERT_TRUE(StartWithoutFileGrowth(program, ZEPHLY_PATH, {})) << program.Errors();
	ASSERT_TRUE(eventually([] { return be_roster->IsRunning(kAppSignature); }));
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
	EXPECT_NE(program.Errors().find("The settings were not saved"), std::string::npos)
		<< program.Errors();
	EXPECT_EQ(fSettingsDir.ReadSettingsFile(), damaged);
	// Nothing half-written beside it.
	for (const auto& entry : std::filesystem::directory_iterator(fSettingsDir.Path()))
		EXPECT_EQ(entry.path().filename(), "Zephly_Client_Settings");
}

// What the program blocks for itself is not handed on: a child forked in
// main, after the signals are held, has the mask the program started with.
TEST_F(ProgramEnding, AForkedChildStartsWithTheMaskTheProgramHad)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "a sanitizer runtime keeps the preloaded library from standing in for mallopt";
#endif
	ScopedEnv probe("LD_PRELOAD", FORK_PROBE_PATH);
	ChildProcess program;
	ASSERT_TRUE(program.Start(ZEPHLY_PATH, {})) << program.Errors();
	ASSERT_TRUE(eventually([] { return be_roster->IsRunning(kAppSignature); }));
	program.Kill(SIGTERM);
	EXPECT_EQ(program.Wait(), 0) << program.Errors();

	const std::string marker = "fork probe: SigBlk:";
	const size_t line = program.Errors().find(marker);
	ASSERT_NE(line, std::string::npos) << program.Errors();
	const unsigned long long blocked = std::stoull(program.Errors().substr(line + marker.size()),
		nullptr, 16);
	for (int signal : {SIGINT, SIGTERM, SIGHUP})
		EXPECT_EQ(blocked & (1ULL << (signal - 1)), 0ULL) << "signal " << signal;
}
