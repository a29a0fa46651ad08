// A settings file that does not load is never lost: before the first save
// writes over it, its bytes are kept beside it (".damaged", then
// ".damaged-1" ...), owner-only, and one line on standard error names the
// copy. What is no regular file (a directory, a FIFO, a link to nothing) is
// neither read nor written over, and nothing waits on it.
#include "Prefs.h"
#include "SettingsLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DamagedSettingsCases.h"
#include "ForkedCheck.h"
#include "ScopedUmask.h"
#include "TempSettingsDir.h"

namespace {

std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
		lines.push_back(text.substr(start, end - start));
	if (start < text.size())
		lines.push_back(text.substr(start));
	return lines;
}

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

		const std::string copy
			= file + ".damaged" + (copies == 0 ? "" : "-" + std::to_string(copies));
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
