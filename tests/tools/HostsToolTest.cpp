// zephly-hosts: changes the settings file through the store and its layout,
// keeps the seven host arrays in step, never prints or takes a password on
// the command line, and keeps away while the application runs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <File.h>
#include <Message.h>

#include "ChildProcess.h"
#include "DamagedSettingsCases.h"
#include "RosterFixture.h"
#include "RosterPrograms.h"
#include "ScopedEnv.h"
#include "SettingsLayout.h"
#include "StoredHost.h"

namespace {

const char* kZephlySignature = "application/x-vnd.Orsek-ZephlyUpdater";

struct Result {
	int status;
	std::string output;
	std::string errors;
};


class HostsToolTest : public RosterFixture {
protected:
	void SetUp() override
	{
		RosterFixture::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		fConfig = fRoot + "/config";
		std::filesystem::create_directory(fConfig);
		fConfigVariable = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", fConfig.c_str());
	}

	void TearDown() override
	{
		fConfigVariable.reset();
		RosterFixture::TearDown();
	}

	Result Run(const std::vector<std::string>& arguments, const std::string* input = nullptr)
	{
		ChildProcess tool;
		EXPECT_TRUE(tool.Start(kHostsTool, arguments, input));
		const int status = tool.Wait();
		return {status, tool.Output(), tool.Errors()};
	}

	std::string SettingsPath() const { return fConfig + "/" + kSettingsFileName; }

	std::string FileBytes() const
	{
		std::ifstream file(SettingsPath(), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(file), {});
	}

	BMessage Stored() const
	{
		BMessage stored;
		BFile file(SettingsPath().c_str(), B_READ_ONLY);
		EXPECT_EQ(stored.Unflatten(&file), B_OK);
		return stored;
	}

	// Every one of the seven keys holds exactly `count` values.
	static void ExpectArraysInStep(const BMessage& stored, int32 count)
	{
		for (const char* key : kHostKeys) {
			type_code type;
			int32 found = 0;
			if (stored.GetInfo(key, &type, &found) != B_OK)
				found = 0;
			EXPECT_EQ(found, count) << key;
		}
	}

	std::string fConfig;

private:
	std::unique_ptr<ScopedEnv> fConfigVariable;
};

}  // namespace


TEST_F(HostsToolTest, AddListRemoveKeepTheSevenArraysInStep)
{
	const std::string secretOne = "s3cret-on-stdin";
	const std::string secretTwo = "file secret";
	const std::string passwordFile = fRoot + "/password";
	std::ofstream(passwordFile) << secretTwo << "\n";

	const std::string stdinText = secretOne + "\n";
	Result added = Run({"add", "--login", "one@example.org", "--password-stdin", "--hostname",
						   "home", "--domain", "example.org"},
		&stdinText);
	ASSERT_EQ(added.status, 0) << added.errors;
	added = Run({"add", "--login=two@example.org", "--password-file", passwordFile, "--group",
		"office", "--proxy", "--nat"});
	ASSERT_EQ(added.status, 0) << added.errors;
	added = Run({"add", "--login", "three@example.org", "--password-file=" + passwordFile,
		"--hostname", "cabin", "--domain", "example.net"});
	ASSERT_EQ(added.status, 0) << added.errors;

	BMessage stored = Stored();
	EXPECT_EQ(stored.what, kSettingsWhat);
	ExpectArraysInStep(stored, 3);
	// A file made by the tool starts like one made by a first run.
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(stored), kFirstRunDelay);
	EXPECT_EQ(SettingsLayout::ReadWindowFrame(stored), kFirstRunFrame);
	StoredHost first{"one@example.org", secretOne, "home", "example.org", "", false, false};
	StoredHost second{"two@example.org", secretTwo, "", "", "office", true, true};
	StoredHost third{"three@example.org", secretTwo, "cabin", "example.net", "", false, false};
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 0), first);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 1), second);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 2), third);

	Result listed = Run({"list"});
	ASSERT_EQ(listed.status, 0) << listed.errors;
	EXPECT_EQ(listed.output,
		"POS\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n"
		"1\thome\texample.org\t\tno\tno\n"
		"2\t\t\toffice\tyes\tyes\n"
		"3\tcabin\texample.net\t\tno\tno\n");

	Result removed = Run({"remove", "2"});
	ASSERT_EQ(removed.status, 0) << removed.errors;
	stored = Stored();
	ExpectArraysInStep(stored, 2);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 0), first);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 1), third);

	for (const Result& result : {added, listed, removed, Run({"list"})}) {
		EXPECT_EQ(result.output.find(secretOne), std::string::npos);
		EXPECT_EQ(result.output.find("secret"), std::string::npos);
		EXPECT_EQ(result.errors.find("secret"), std::string::npos);
	}

	EXPECT_EQ(Run({"remove", "1"}).status, 0);
	EXPECT_EQ(Run({"remove", "1"}).status, 0);
	ExpectArraysInStep(Stored(), 0);
	EXPECT_NE(Run({"remove", "1"}).status, 0);
}


TEST_F(HostsToolTest, BadArgumentsChangeNothing)
{
	const std::string input = "pw\n";
	ASSERT_EQ(Run({"add", "--login", "a@example.org", "--password-stdin"}, &input).status, 0);
	ASSERT_EQ(Run({"delay", "90"}).status, 0);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(Stored()), 90);
	const std::string before = FileBytes();

	const std::string empty;
	const std::string tooLong(2000, 'p');
	const std::string oneByteTooLong = std::string(1024, 'p') + "\n";
	const struct {
		std::vector<std::string> arguments;
		const std::string* input;
		const char* says;
	} cases[] = {
		{{"add", "--login", "b@example.org", "--password", "visible"}, nullptr,
			"never taken on the command line"},
		{{"add", "--login", "b@example.org"}, nullptr, "--password-file"},
		{{"add", "--password-stdin"}, &input, "--login"},
		{{"add", "--login", "b@example.org", "--password-stdin"}, &empty, "empty"},
		{{"add", "--login", "b@example.org", "--password-stdin"}, &tooLong, "longer"},
		{{"add", "--login", "b@example.org", "--password-stdin"}, &oneByteTooLong, "longer"},
		{{"add", "--login", "b@example.org", "--password-file", fRoot + "/missing"}, nullptr,
			"cannot read"},
		{{"add", "--login", std::string(1024, 'l'), "--password-stdin"}, &input, "longer"},
		{{"add", "--login", "b", "--password-stdin", "--colour", "red"}, &input, "unknown"},
		{{"remove", "0"}, nullptr, "not a host position"},
		{{"remove", "2"}, nullptr, "there is no host 2"},
		{{"remove", "1x"}, nullptr, "not a host position"},
		{{"delay", "0"}, nullptr, "1 to 2800"},
		{{"delay", "2801"}, nullptr, "1 to 2800"},
		{{"delay", "60min"}, nullptr, "1 to 2800"},
		{{"frobnicate"}, nullptr, "usage"},
		{{}, nullptr, "usage"},
	};
	for (const auto& test : cases) {
		const Result result = Run(test.arguments, test.input);
		EXPECT_NE(result.status, 0) << test.says;
		EXPECT_NE(result.errors.find(test.says), std::string::npos) << result.errors;
		EXPECT_EQ(result.errors.find("visible"), std::string::npos);
		EXPECT_EQ(FileBytes(), before) << test.says;
	}
	EXPECT_EQ(Run({"delay", "2800"}).status, 0);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(Stored()), 2800);
}


// A host record's texts hold 1023 bytes, as in the settings window.
TEST_F(HostsToolTest, TextsAsLongAsAHostRecordHoldsAreStoredWhole)
{
	const std::string login(1023, 'l');
	const std::string password(1023, 'p');
	const std::string input = password + "\n";
	const Result added = Run(
		{"add", "--login", login, "--password-stdin", "--hostname", std::string(1023, 'h')},
		&input);
	ASSERT_EQ(added.status, 0) << added.errors;
	const StoredHost host = SettingsLayout::ReadHost(Stored(), 0);
	EXPECT_EQ(host.login, login);
	EXPECT_EQ(host.password, password);
	EXPECT_EQ(host.hostname, std::string(1023, 'h'));
}


// The tools agree with the store on every damaged file, and on what is no
// regular file: each command says what the file is, leaves it exactly as
// it is, and ends (a FIFO is not waited on).
TEST_F(HostsToolTest, ADamagedFileIsLeftAsItIs)
{
	const std::string input = "pw\n";
	for (const DamagedSettings& damaged : DamagedSettingsCases()) {
		SCOPED_TRACE(damaged.label);
		std::filesystem::remove_all(SettingsPath());
		ASSERT_TRUE(damaged.MakeAt(SettingsPath()));
		for (const std::vector<std::string>& arguments :
			std::vector<std::vector<std::string>>{{"list"}, {"delay", "5"},
				{"add", "--login", "a@example.org", "--password-stdin"}, {"remove", "1"}}) {
			const Result result = Run(arguments, &input);
			ASSERT_EQ(result.status, 1) << arguments[0] << ": " << result.errors;
			EXPECT_NE(result.errors.find(damaged.Regular() ? " is damaged and could not be read ("
														   : " is not a regular file;"),
				std::string::npos)
				<< result.errors;
			EXPECT_NE(result.errors.find("left unchanged"), std::string::npos) << result.errors;
			if (damaged.Regular())
				EXPECT_EQ(FileBytes(), std::string(damaged.bytes.begin(), damaged.bytes.end()));
		}
		EXPECT_EQ(std::filesystem::symlink_status(SettingsPath()).type(),
			damaged.kind == DamagedSettings::kBytes           ? std::filesystem::file_type::regular
				: damaged.kind == DamagedSettings::kDirectory ? std::filesystem::file_type::directory
				: damaged.kind == DamagedSettings::kFifo      ? std::filesystem::file_type::fifo
															  : std::filesystem::file_type::symlink);
		EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".damaged"));
	}
}


// A change the tool reports as failed leaves the file byte for byte as it
// was: here "domain" holds a number, which no host's text can join.
TEST_F(HostsToolTest, AFailedAddLeavesTheFileByteForByte)
{
	BMessage settings(kSettingsWhat);
	settings.AddRect(kSettingsWindowKey, kFirstRunFrame);
	settings.AddInt32(kUpdateDelayKey, 60);
	for (const char* key : kHostKeys) {
		if (key == kProxyKey || key == kNatKey)
			settings.AddBool(key, false);
		else if (key == kDomainKey)
			settings.AddInt32(key, 7);
		else
			settings.AddString(key, "x");
	}
	std::string bytes(static_cast<size_t>(settings.FlattenedSize()), '\0');
	ASSERT_EQ(settings.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
	std::ofstream(SettingsPath(), std::ios::binary) << bytes;

	const std::string input = "pw\n";
	const Result result
		= Run({"add", "--login", "b@example.org", "--password-stdin", "--domain", "d"}, &input);
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.errors.find("could not be added"), std::string::npos) << result.errors;
	EXPECT_EQ(FileBytes(), bytes);
}


TEST_F(HostsToolTest, ListingWithoutASettingsFileCreatesNone)
{
	const Result result = Run({"list"});
	EXPECT_EQ(result.status, 0) << result.errors;
	EXPECT_EQ(result.output, "POS\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n");
	EXPECT_FALSE(std::filesystem::exists(SettingsPath()));

	// Without even the settings directory (a fresh account): listing shows
	// no hosts and makes nothing; a change makes the directory, owner-only.
	std::filesystem::remove(fConfig);
	EXPECT_EQ(Run({"list"}).status, 0);
	EXPECT_FALSE(std::filesystem::exists(fConfig));
	const Result changed = Run({"delay", "5"});
	EXPECT_EQ(changed.status, 0) << changed.errors;
	EXPECT_EQ(std::filesystem::status(fConfig).permissions(), std::filesystem::perms::owner_all);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(Stored()), 5);
}


TEST_F(HostsToolTest, RefusesWhileTheApplicationRuns)
{
	const std::string input = "pw\n";
	ASSERT_EQ(Run({"add", "--login", "a@example.org", "--password-stdin"}, &input).status, 0);
	const std::string before = FileBytes();

	ChildProcess app;
	ASSERT_TRUE(app.Start(kPlainApp, {kZephlySignature}));
	ASSERT_TRUE(app.WaitForOutput("ready\n"));
	for (const std::vector<std::string>& arguments :
		std::vector<std::vector<std::string>>{{"list"}, {"remove", "1"}, {"delay", "5"},
			{"add", "--login", "b@example.org", "--password-stdin"}}) {
		const Result result = Run(arguments, &input);
		EXPECT_EQ(result.status, 1);
		EXPECT_NE(result.errors.find("Zephly Updater is running"), std::string::npos)
			<< result.errors;
	}
	EXPECT_EQ(FileBytes(), before);
	app.Kill(SIGTERM);
	EXPECT_EQ(app.Wait(), 0);
	EXPECT_EQ(Run({"remove", "1"}).status, 0);
}
