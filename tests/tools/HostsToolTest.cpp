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


TEST_F(HostsToolTest, ADamagedFileIsLeftAsItIs)
{
	const std::string damaged = "this is not a settings file";
	std::ofstream(SettingsPath()) << damaged;
	const std::string input = "pw\n";
	for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{"list"},
			 {"delay", "5"}, {"add", "--login", "a@example.org", "--password-stdin"}}) {
		const Result result = Run(arguments, &input);
		EXPECT_NE(result.status, 0);
		EXPECT_NE(result.errors.find("left unchanged"), std::string::npos) << result.errors;
		EXPECT_EQ(FileBytes(), damaged);
	}
}


TEST_F(HostsToolTest, ListingWithoutASettingsFileCreatesNone)
{
	const Result result = Run({"list"});
	EXPECT_EQ(result.status, 0) << result.errors;
	EXPECT_EQ(result.output, "POS\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n");
	EXPECT_FALSE(std::filesystem::exists(SettingsPath()));

	// Without even the settings directory: listing shows no hosts, a change
	// is refused, and the directory is not made.
	std::filesystem::remove(fConfig);
	EXPECT_EQ(Run({"list"}).status, 0);
	const Result refused = Run({"delay", "5"});
	EXPECT_EQ(refused.status, 1);
	EXPECT_NE(refused.errors.find("does not exist"), std::string::npos) << refused.errors;
	EXPECT_FALSE(std::filesystem::exists(fConfig));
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
