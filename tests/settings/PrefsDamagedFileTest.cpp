// A settings file that does not load is never lost: before the first save
// writes over it, its bytes are kept beside it (".damaged", then
// ".damaged-1" ...), owner-only, and one line on standard error names the
// copy. So is one whose host keys are out of step, of which the store keeps
// the whole hosts alone. What is no regular file (a directory, a FIFO, a
// link to nothing) is neither read nor written over, and nothing waits on
// it.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "DamagedSettingsCases.h"
#include "ForkedCheck.h"
#include "OutOfStepSettingsCases.h"
#include "ScopedUmask.h"
#include "TempSettingsDir.h"
#include "TextSplit.h"

namespace {

mode_t
EntryType(const std::string& path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// A store opened on the file and ended after one change, in a child that
// is killed if it hangs.
ForkedOutcome
OpenChangeAndEnd()
{
	return RunForked([] {
		Prefs prefs;
		if (prefs.status == B_OK)
			return std::string("the store loaded a file that does not load");
		prefs.SetInt32(kUpdateDelayKey, 15);
		return std::string();
	});
}

}

TEST(PrefsDamagedFile, IsKeptAsideAndNamedBeforeItIsWrittenOver)
{
	TempSettingsDir dir;
	const std::string file = dir.SettingsFile();
	int copies = 0;
	for (const DamagedSettings& damaged : DamagedSettingsCases()) {
		SCOPED_TRACE(damaged.label);
		std::filesystem::remove_all(file);
		ASSERT_TRUE(damaged.MakeAt(file));
		const mode_t type = EntryType(file);

		ForkedOutcome outcome = OpenChangeAndEnd();
		ASSERT_TRUE(outcome.finished) << "the store hung or crashed; it said: " << outcome.errors;
		EXPECT_EQ(outcome.report, "");
		std::vector<std::string> lines = Lines(outcome.errors);
		ASSERT_EQ(lines.size(), 1u) << outcome.errors;

		if (!damaged.Regular()) {
			EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
			EXPECT_NE(lines[0].find(damaged.kind == DamagedSettings::kDirectory
							  ? "is a directory"
							  : "is not a regular file"),
				std::string::npos)
				<< lines[0];
			EXPECT_EQ(EntryType(file), type) << "the path was written over";
			EXPECT_FALSE(std::filesystem::exists(file + ".nowhere"));
			continue;
		}

		const std::string copy = file + ".damaged"
			+ (copies == 0 ? "" : "-" + std::to_string(copies));
		copies++;
		EXPECT_NE(lines[0].find("kept in " + copy + ","), std::string::npos) << lines[0];
		EXPECT_EQ(TempSettingsDir::ReadFile(copy), damaged.bytes);
		EXPECT_EQ(permission_bits(copy), 0600u);
		// Every earlier copy is still there, none written over.
		for (int earlier = 1; earlier < copies; earlier++)
			EXPECT_TRUE(std::filesystem::exists(file + ".damaged-" + std::to_string(earlier)));

		status_t status;
		BMessage saved = dir.ReadSettingsMessage(&status);
		EXPECT_EQ(status, B_OK);
		EXPECT_EQ(saved.FindInt32(kUpdateDelayKey), 15);
	}
}

TEST(PrefsDamagedFile, AnEmptyFileIsAFirstRunAndKeepsNoCopy)
{
	TempSettingsDir dir;
	dir.WriteSettingsFile({});
	ForkedOutcome outcome = OpenChangeAndEnd();
	ASSERT_TRUE(outcome.finished);
	EXPECT_EQ(outcome.report, "");
	EXPECT_EQ(outcome.errors, "");
	EXPECT_FALSE(std::filesystem::exists(dir.SettingsFile() + ".damaged"));
}

// Which value of an out-of-step file is missing cannot be told: the store
// holds only the whole hosts, a host added lands behind them with nothing
// of another host's, and the file's bytes are kept before the first save.
// The other settings stay.
TEST(PrefsDamagedFile, HostKeysOutOfStepAreKeptAsideAndOnlyWholeHostsStay)
{
	TempSettingsDir dir;
	const std::string file = dir.SettingsFile();
	const StoredHost added{"new@mail.example", "secret-new", "new", "zephly.example", "", true,
		true};
	int copies = 0;
	for (const OutOfStepSettings& spoilt : OutOfStepSettingsCases()) {
		SCOPED_TRACE(spoilt.label);
		dir.WriteSettingsFile(spoilt.bytes);
		ForkedOutcome outcome = RunForked([&] {
			Prefs prefs;
			if (prefs.status != B_OK)
				return std::string("the store did not load the file");
			std::string report;
			if (SettingsLayout::CountHosts(prefs) != static_cast<int32>(spoilt.whole.size()))
				report += "host count " + std::to_string(SettingsLayout::CountHosts(prefs)) + "; ";
			for (size_t i = 0; i < spoilt.whole.size(); i++) {
				if (!(SettingsLayout::ReadHost(prefs, static_cast<int32>(i)) == spoilt.whole[i]))
					report += "host " + std::to_string(i) + " is not the file's; ";
			}
			if (SettingsLayout::AppendHost(prefs, added) != B_OK)
				report += "the store refused a host; ";
			return report;
		});
		ASSERT_TRUE(outcome.finished) << outcome.errors;
		EXPECT_EQ(outcome.report, "");

		const std::string copy = file + ".damaged"
			+ (copies == 0 ? "" : "-" + std::to_string(copies));
		copies++;
		std::vector<std::string> lines = Lines(outcome.errors);
		ASSERT_EQ(lines.size(), 1u) << outcome.errors;
		EXPECT_NE(lines[0].find(" was out of step "), std::string::npos) << lines[0];
		EXPECT_NE(lines[0].find("kept in " + copy + ","), std::string::npos) << lines[0];
		EXPECT_EQ(TempSettingsDir::ReadFile(copy), spoilt.bytes);
		EXPECT_EQ(permission_bits(copy), 0600u);

		status_t status;
		BMessage saved = dir.ReadSettingsMessage(&status);
		ASSERT_EQ(status, B_OK);
		std::vector<StoredHost> expected = spoilt.whole;
		expected.push_back(added);
		for (const char* key : kHostKeys) {
			type_code type;
			int32 values = 0;
			saved.GetInfo(key, &type, &values);
			EXPECT_EQ(values, static_cast<int32>(expected.size())) << key;
		}
		for (size_t i = 0; i < expected.size(); i++)
			EXPECT_EQ(SettingsLayout::ReadHost(saved, static_cast<int32>(i)), expected[i]) << i;
		EXPECT_EQ(SettingsLayout::ReadUpdateDelay(saved), kOutOfStepDelay);
		EXPECT_EQ(SettingsLayout::ReadWindowFrame(saved), kOutOfStepFrame);
	}
}

// Where not even the copy can be made (here the file-size limit stops it),
// the file is left as it is and the one line says which kind of file it was.
TEST(PrefsDamagedFile, WithoutRoomForTheCopyTheFileIsLeftAsItIs)
{
	TempSettingsDir dir;
	const std::string file = dir.SettingsFile();
	std::vector<char> unreadable;
	for (const DamagedSettings& damaged : DamagedSettingsCases()) {
		if (damaged.Regular() && damaged.bytes.size() > 1) {
			unreadable = damaged.bytes;
			break;
		}
	}
	ASSERT_FALSE(unreadable.empty());
	const struct {
		const char* label;
		std::vector<char> bytes;
		const char* kind;
	} cases[] = {
		{"a file that does not load", unreadable, " is damaged and no copy of it could be kept ("},
		{"host keys out of step", OutOfStepSettingsCases().front().bytes,
			" is out of step and no copy of it could be kept ("},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.label);
		dir.WriteSettingsFile(c.bytes);
		ForkedOutcome outcome = RunForked([] {
			signal(SIGXFSZ, SIG_IGN);
			rlimit limit{1, 1};
			setrlimit(RLIMIT_FSIZE, &limit);
			Prefs prefs;
			prefs.SetInt32(kUpdateDelayKey, 15);
			return std::string();
		});
		ASSERT_TRUE(outcome.finished) << outcome.errors;
		std::vector<std::string> lines = Lines(outcome.errors);
		ASSERT_EQ(lines.size(), 1u) << outcome.errors;
		EXPECT_NE(lines[0].find("The settings were not saved: the settings file " + file + c.kind),
			std::string::npos)
			<< lines[0];
		EXPECT_EQ(TempSettingsDir::ReadFile(file), c.bytes);
		EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
	}
}
