// SIGKILL at random moments of saves of a 1,000-host settings file, by the
// store as the program uses it and by zephly-hosts: after every kill the
// file loads, with either the hosts before the save or those after it.
//
// ctest runs a bounded campaign; the full one is run by hand:
//   ZEPHLY_KILL_ROUNDS=1000 build/default/bin/test_robustness
// (ZEPHLY_KILL_SEED=N repeats a campaign). docs/robustness.md has figures.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RosterPrograms.h"
#include "TempSettingsDir.h"

namespace {

constexpr int kHosts = 1000;
constexpr int kDefaultRounds = 300;

StoredHost
Host(int number)
{
	std::string n = std::to_string(number);
	return StoredHost{"user" + n + "@mail.example", "password-" + n, "host" + n, "zephly.example",
		number % 5 == 0 ? "group" + n : "", number % 2 == 0, number % 3 == 0};
}

long
EnvNumber(const char* name, long fallback)
{
	const char* text = std::getenv(name);
	return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// The kill moment itself, drawn at random: not a wait for anything.
void
SleepMicroseconds(long microseconds)
{
	timespec pause{microseconds / 1000000, (microseconds % 1000000) * 1000};
	while (nanosleep(&pause, &pause) != 0)
		;
}

struct Tally {
	int kills = 0;
	int before = 0;      // the hosts before the save that was killed
	int after = 0;       // the hosts after it
	int unreadable = 0;  // a file that does not load, or holds other hosts
	int leftovers = 0;   // temporary files a kill left beside the file
};

class KillCampaignTest : public testing::Test {
protected:
	void SetUp() override
	{
		fRounds = static_cast<int>(EnvNumber("ZEPHLY_KILL_ROUNDS", kDefaultRounds));
		fSeed = static_cast<unsigned>(EnvNumber("ZEPHLY_KILL_SEED", std::random_device()()));
		fRandom.seed(fSeed);
		Prefs prefs;
		SettingsLayout::WriteFirstRunDefaults(prefs);
		for (int i = 0; i < kHosts; i++)
			SettingsLayout::AppendHost(prefs, Host(i));
	}

	// kHosts or kHosts + 1 hosts, the first kHosts as written at the start:
	// what a save of either step leaves.
	void Check(Tally* tally)
	{
		tally->kills++;
		// Left where they are: the next save is to remove them.
		for (const std::string& name : Leftovers()) {
			if (fSeenLeftovers.insert(name).second)
				tally->leftovers++;
		}
		status_t status;
		BMessage stored = fDir.ReadSettingsMessage(&status);
		int32 count = SettingsLayout::CountHosts(stored);
		bool whole = status == B_OK && (count == kHosts || count == kHosts + 1);
		for (int32 i = 0; whole && i < kHosts; i++)
			whole = SettingsLayout::ReadHost(stored, i) == Host(i);
		if (!whole) {
			tally->unreadable++;
			// Start the next round from a good file again.
			TearDownFile();
			SetUp();
		} else if (count == kHosts) {
			tally->before++;
		} else {
			tally->after++;
		}
	}

	void TearDownFile() { std::filesystem::remove(fDir.SettingsFile()); }

	std::vector<std::string> Leftovers() const
	{
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(fDir.Path())) {
			const std::string name = entry.path().filename().string();
			if (name.rfind(".Zephly_Client_Settings.new-", 0) == 0)
				names.push_back(name);
		}
		return names;
	}

	void Report(const char* saver, const Tally& tally, double saveMilliseconds)
	{
		std::printf(
			"%s: %d kills (seed %u), a save takes %.2f ms: %d before, %d after,"
			" %d unreadable; %d temporary files left\n",
			saver, tally.kills, fSeed, saveMilliseconds, tally.before, tally.after,
			tally.unreadable, tally.leftovers);
		EXPECT_EQ(tally.unreadable, 0) << saver << ", seed " << fSeed;
		// One save that goes through clears what the kills left.
		{
			Prefs prefs;
		}
		EXPECT_EQ(Leftovers(), std::vector<std::string>()) << saver << ", seed " << fSeed;
	}

	TempSettingsDir fDir;
	int fRounds = 0;
	unsigned fSeed = 0;
	std::mt19937 fRandom;
	std::set<std::string> fSeenLeftovers;
};

}  // namespace

// A child saves again and again, adding the extra host and removing it in
// turn; it is killed at a random moment of that loop.
TEST_F(KillCampaignTest, TheStoreKilledWhileSavingLeavesTheOldOrTheNewHosts)
{
	auto saveOnce = [](int round) {
		Prefs prefs;
		if (round % 2 == 0)
			SettingsLayout::AppendHost(prefs, Host(kHosts));
		else
			SettingsLayout::RemoveHost(prefs, kHosts);
	};
	auto started = std::chrono::steady_clock::now();
	saveOnce(0);
	saveOnce(1);
	double saveMicroseconds = std::chrono::duration<double, std::micro>(
								  std::chrono::steady_clock::now() - started)
								  .count()
		/ 2;

	Tally tally;
	std::uniform_real_distribution<double> moment(0, 3 * saveMicroseconds);
	for (int round = 0; round < fRounds; round++) {
		pid_t saver = fork();
		ASSERT_GE(saver, 0);
		if (saver == 0) {
			// Starts from whichever step the file holds.
			Prefs first;
			int step = SettingsLayout::CountHosts(first) == kHosts ? 0 : 1;
			for (;; step++)
				saveOnce(step);
		}
		SleepMicroseconds(static_cast<long>(moment(fRandom)));
		kill(saver, SIGKILL);
		int status;
		waitpid(saver, &status, 0);
		Check(&tally);
	}
	Report("the store", tally, saveMicroseconds / 1000);
}

// zephly-hosts adds the extra host and removes it in turn, each run killed
// at a random moment from its start to a little past its usual end.
TEST_F(KillCampaignTest, TheToolKilledWhileSavingLeavesTheOldOrTheNewHosts)
{
	const std::string passwordFile = fDir.Path() + "/password";
	std::ofstream(passwordFile) << "pw\n";
	auto command = [&](bool add) {
		return add
			? std::vector<std::string>{"add", "--login", Host(kHosts).login, "--password-file",
				passwordFile, "--hostname", Host(kHosts).hostname, "--domain", Host(kHosts).domain}
			: std::vector<std::string>{"remove", std::to_string(kHosts + 1)};
	};
	auto started = std::chrono::steady_clock::now();
	for (bool add : {true, false}) {
		ChildProcess tool;
		ASSERT_TRUE(tool.Start(kHostsTool, command(add)));
		ASSERT_EQ(tool.Wait(), 0) << tool.Errors();
	}
	double runMicroseconds = std::chrono::duration<double, std::micro>(
								 std::chrono::steady_clock::now() - started)
								 .count()
		/ 2;

	Tally tally;
	std::uniform_real_distribution<double> moment(0, 1.2 * runMicroseconds);
	for (int round = 0; round < fRounds; round++) {
		status_t status;
		bool add = SettingsLayout::CountHosts(fDir.ReadSettingsMessage(&status)) == kHosts;
		ChildProcess tool;
		ASSERT_TRUE(tool.Start(kHostsTool, command(add)));
		SleepMicroseconds(static_cast<long>(moment(fRandom)));
		tool.Kill(SIGKILL);
		tool.Wait();
		Check(&tally);
	}
	Report("zephly-hosts", tally, runMicroseconds / 1000);
}
