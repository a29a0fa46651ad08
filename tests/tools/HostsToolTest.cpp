// zephly-hosts: changes the settings file through the store and its layout,
// keeps the seven host arrays in step, never prints or takes a password on
// the command line, lists without writing, and changes nothing while the
// application runs.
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
#include "MountNamespace.h"
#include "RosterFixture.h"
#include "RosterPrograms.h"
#include "ScopedEnv.h"
#include "SettingsLayout.h"
#include "StoredHost.h"

namespace {

// Runs the hosts tool as a child process against a private settings directory and judges it by its
// exit status, its two output streams and the file it leaves. The fixture sets up the directory
// and the variable that points to it, Run() collects one invocation, and the other helpers inspect
// the file afterwards. Accepted changes are checked field by field through SettingsLayout, refused
// ones by comparing raw bytes. Where a test builds its file by running the tool, later
// expectations rest on the earlier runs, so their order matters.
const char* kZephlySignature = "application/x-vnd.Orsek-ZephlyUpdater";

// The two streams are kept apart because the tests expect refusals on standard error with nothing
// on standard output.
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
		// A skip or fatal failure in the base SetUp() returns only from that function, so it has
		// to be checked here before fRoot is used.
		if (IsSkipped() || HasFatalFailure())
			return;
		fConfig = fRoot + "/config";
		std::filesystem::create_directory(fConfig);
		fConfigVariable = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", fConfig.c_str());
	}

	void TearDown() override
	{
		// Undoes SetUp() in reverse order. The pointer is still null if SetUp() returned early,
		// and reset() accepts that.
		fConfigVariable.reset();
		RosterFixture::TearDown();
	}

	// A null input means the test supplies no standard input, while a pointer to an empty string
	// supplies input with nothing in it. A failed start is recorded with EXPECT_TRUE because the
	// ASSERT macros cannot be used in a function that returns a value.
	Result Run(const std::vector<std::string>& arguments, const std::string* input = nullptr)
	{
		ChildProcess tool;
		EXPECT_TRUE(tool.Start(kHostsTool, arguments, input));
		const int status = tool.Wait();
		return {status, tool.Output(), tool.Errors()};
	}

	std::string SettingsPath() const { return fConfig + "/" + kSettingsFileName; }

	// A file that cannot be opened reads as an empty string, so a comparison against non-empty
	// bytes also catches a file that has disappeared.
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
			// A missing key counts as zero values, so a count of 0 holds whether or not the
			// message still has the key.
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
	// The temporary stream is destroyed at the end of this statement, which flushes and closes the
	// file before the tool reads it. The newline is not part of the password: the stored value is
	// later compared with secretTwo alone.
	std::ofstream(passwordFile) << secretTwo << "\n";

	const std::string stdinText = secretOne + "\n";
	Result added = Run({"add", "--login", "one@example.org", "--password-stdin", "--hostname",
						   "home", "--domain", "example.org"},
		&stdinText);
	ASSERT_EQ(added.status, 0) << added.errors;
	// Options are accepted both as "--login=value" and as two arguments. This host has a group but
	// no host name or domain, so the reply names it by its group.
	added = Run({"add", "--login=two@example.org", "--password-file", passwordFile, "--group",
		"office", "--proxy", "--nat"});
	ASSERT_EQ(added.status, 0) << added.errors;
	EXPECT_EQ(added.output, "added host 2: group office\n");
	added = Run({"add", "--login", "three@example.org", "--password-file=" + passwordFile,
		"--hostname", "cabin", "--domain", "example.net"});
	EXPECT_EQ(added.output, "added host 3: cabin.example.net\n");
	ASSERT_EQ(added.status, 0) << added.errors;

	BMessage stored = Stored();
	EXPECT_EQ(stored.what, kSettingsWhat);
	// The group-only host must still add an empty host name and domain, and the others an empty
	// group; otherwise the arrays would differ in length and later positions would pair up the
	// wrong values.
	ExpectArraysInStep(stored, 3);
	// A file made by the tool starts like one made by a first run.
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(stored), kFirstRunDelay);
	EXPECT_EQ(SettingsLayout::ReadWindowFrame(stored), kFirstRunFrame);
	StoredHost first{"one@example.org", secretOne, "home", "example.org", "", false, false};
	StoredHost second{"two@example.org", secretTwo, "", "", "office", true, true};
	StoredHost third{"three@example.org", secretTwo, "cabin", "example.net", "", false, false};
	// ReadHost() counts from 0 while the tool counts from 1, so index 0 is the tool's host 1.
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 0), first);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 1), second);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 2), third);

	Result listed = Run({"list"});
	ASSERT_EQ(listed.status, 0) << listed.errors;
	EXPECT_EQ(listed.output,
		"update delay: 60 minutes\n"
		"POS\tLOGIN\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n"
		"1\tone@example.org\thome\texample.org\t\tno\tno\n"
		"2\ttwo@example.org\t\t\toffice\tyes\tyes\n"
		"3\tthree@example.org\tcabin\texample.net\t\tno\tno\n");

	// Removing position 2 closes the gap: the third host moves from index 2 to index 1 in all
	// seven arrays.
	Result removed = Run({"remove", "2"});
	ASSERT_EQ(removed.status, 0) << removed.errors;
	stored = Stored();
	ExpectArraysInStep(stored, 2);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 0), first);
	EXPECT_EQ(SettingsLayout::ReadHost(stored, 1), third);

	for (const Result& result : {added, listed, removed, Run({"list"})}) {
		// "s3cret-on-stdin" does not contain "secret", so it needs a search of its own; the search
		// for "secret" finds "file secret".
		EXPECT_EQ(result.output.find(secretOne), std::string::npos);
		EXPECT_EQ(result.output.find("secret"), std::string::npos);
		EXPECT_EQ(result.errors.find("secret"), std::string::npos);
	}

	// The same position is removed twice because the remaining host moves up to 1 after the first
	// removal. The third attempt meets an empty list and must fail.
	EXPECT_EQ(Run({"remove", "1"}).status, 0);
	EXPECT_EQ(Run({"remove", "1"}).status, 0);
	ExpectArraysInStep(Stored(), 0);
	EXPECT_NE(Run({"remove", "1"}).status, 0);
}


TEST_F(HostsToolTest, BadArgumentsChangeNothing)
{
	const std::string input = "pw\n";
	// The cases below depend on exactly one stored host: "edit 1" must find it, and "edit 2" must
	// report that there is 1.
	ASSERT_EQ(
		Run({"add", "--login", "a@example.org", "--password-stdin", "--group", "g"}, &input).status,
		0);
	ASSERT_EQ(Run({"delay", "90"}).status, 0);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(Stored()), 90);
	const std::string before = FileBytes();

	const std::string empty;
	const std::string tooLong(2000, 'p');
	// One byte over the limit: 1024 characters are refused, while another test stores 1023
	// followed by a newline. The newline therefore does not count towards the length.
	const std::string oneByteTooLong = std::string(1024, 'p') + "\n";
	const std::vector<std::string> add = {"add", "--login", "b@example.org", "--group", "g"};
	// Takes the base arguments by value, so each case extends its own copy and "add" stays the
	// same for the next one.
	auto with = [](std::vector<std::string> arguments, std::vector<std::string> more) {
		arguments.insert(arguments.end(), more.begin(), more.end());
		return arguments;
	};
	// Usage errors exit 2, what the file or the input refuses exits 1.
	const struct {
		std::vector<std::string> arguments;
		const std::string* input;
		int status;
		// A fragment that must occur in the error text, which ties the exit status to the intended
		// reason and not to some other refusal.
		const char* says;
	} cases[] = {
		{with(add, {"--password", "visible"}), nullptr, 2, "never taken on the command line"},
		{with(add, {"--password=visible"}), nullptr, 2, "never taken on the command line"},
		{add, nullptr, 2, "--password-file"},
		{with(add, {"--password-stdin", "--password-file", fRoot + "/pw"}), &input, 2,
			"cannot both"},
		{{"add", "--password-stdin", "--group", "g"}, &input, 2, "--login"},
		{{"add", "--login", "b", "--password-stdin"}, &input, 2, "--hostname and --domain"},
		{{"add", "--login", "b", "--password-stdin", "--hostname", "h"}, &input, 2,
			"--hostname and --domain"},
		{with(add, {"--password-stdin"}), &empty, 1, "empty"},
		{with(add, {"--password-stdin"}), &tooLong, 1, "longer"},
		{with(add, {"--password-stdin"}), &oneByteTooLong, 1, "longer"},
		{with(add, {"--password-file", fRoot + "/missing"}), nullptr, 1, "No such file"},
		{{"add", "--login", std::string(1024, 'l'), "--password-stdin", "--group", "g"}, &input, 2,
			"--login is longer"},
		{with(add, {"--password-stdin", "--colour", "red"}), &input, 2, "unknown option --colour"},
		{with(add, {"--password-stdin", "--proxy=yes"}), &input, 2, "--proxy takes no value"},
		{with(add, {"--password-stdin", "--proxy", "--no-proxy"}), &input, 2, "more than once"},
		{with(add, {"--password-stdin", "extra"}), &input, 2, "no operands"},
		{{"edit", "1"}, nullptr, 2, "at least one change"},
		{{"edit", "1", "--group", ""}, nullptr, 2, "neither a host name and a domain nor a group"},
		{{"edit", "1", "--login", ""}, nullptr, 2, "login cannot be empty"},
		{{"edit", "2", "--nat"}, nullptr, 1, "there is no host 2; there is 1"},
		{{"edit", "x", "--nat"}, nullptr, 2, "not a host position"},
		{{"edit", "1", "--password", "visible"}, nullptr, 2, "never taken on the command line"},
		{{"edit", "1", "--password-stdin"}, &empty, 1, "empty"},
		{{"edit", "--nat"}, nullptr, 2, "position N"},
		{{"remove", "0"}, nullptr, 2, "not a host position"},
		{{"remove", "-1"}, nullptr, 2, "unknown option -1"},
		{{"remove", "2"}, nullptr, 1, "there is no host 2"},
		{{"remove", "1x"}, nullptr, 2, "not a host position"},
		{{"remove"}, nullptr, 2, "needs one operand"},
		{{"list", "1"}, nullptr, 2, "takes no operands"},
		{{"delay", "0"}, nullptr, 2, "1 to 2800"},
		{{"delay", "2801"}, nullptr, 2, "1 to 2800"},
		{{"delay", "60min"}, nullptr, 2, "1 to 2800"},
		{{"frobnicate"}, nullptr, 2, "unknown command \"frobnicate\""},
		{{}, nullptr, 2, "a command is needed"},
	};
	for (const auto& test : cases) {
		const Result result = Run(test.arguments, test.input);
		EXPECT_EQ(result.status, test.status) << test.says;
		EXPECT_NE(result.errors.find(test.says), std::string::npos) << result.errors;
		EXPECT_EQ(result.output, "") << test.says;
		// The cases that put a password on the command line use "visible" for it, so this shows
		// that the refusal does not echo the password.
		EXPECT_EQ(result.errors.find("visible"), std::string::npos);
		// Compared after every case, so a change is reported against the command that made it.
		EXPECT_EQ(FileBytes(), before) << test.says;
	}
	// The upper end of the range is itself accepted; 2801 was refused above.
	EXPECT_EQ(Run({"delay", "2800"}).status, 0);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(Stored()), 2800);
}


// Each option of edit changes its own field of one host and leaves every
// other field and host alone; the seven arrays stay in step.
TEST_F(HostsToolTest, EditChangesOneHostInPlace)
{
	// The newline ends the input and is not stored, so the expected hosts hold "old-secret"
	// without it.
	const std::string oldSecret = "old-secret\n";
	const std::string newSecret = "new-secret\n";
	const StoredHost first{"one@example.org", "old-secret", "home", "example.org", "", false,
		false};
	const StoredHost third{"three@example.org", "old-secret", "", "", "office", true, true};
	ASSERT_EQ(Run({"add", "--login", first.login, "--password-stdin", "--hostname", "home",
					  "--domain", "example.org"},
				  &oldSecret)
				  .status,
		0);
	ASSERT_EQ(
		Run({"add", "--login", "two@example.org", "--password-stdin", "--group", "lab"}, &oldSecret)
			.status,
		0);
	ASSERT_EQ(Run({"add", "--login", third.login, "--password-stdin", "--group", "office",
					  "--proxy", "--nat"},
				  &oldSecret)
				  .status,
		0);
	// The expected state of the edited host. It is not constant because each step below applies
	// its own change to it, so the steps build on each other and cannot be reordered freely.
	StoredHost second{"two@example.org", "old-secret", "", "", "lab", false, false};

	const struct {
		std::vector<std::string> arguments;
		const std::string* input;
		const char* output;
		// Makes the same change to the expected host that the command should make to the stored
		// one. The lambdas capture nothing, so they convert to a plain function pointer.
		void (*change)(StoredHost*);
	} steps[] = {
		{{"edit", "2", "--login", "new@example.org"}, nullptr, "changed host 2: group lab\n",
			[](StoredHost* h) { h->login = "new@example.org"; }},
		{{"edit", "2", "--proxy", "--nat"}, nullptr, "changed host 2: group lab\n",
			[](StoredHost* h) { h->proxy = h->nat = true; }},
		{{"edit", "2", "--no-nat"}, nullptr, "changed host 2: group lab\n",
			[](StoredHost* h) { h->nat = false; }},
		{{"edit", "2", "--hostname", "cabin", "--domain=example.net", "--group", ""}, nullptr,
			"changed host 2: cabin.example.net\n",
			[](StoredHost* h) {
				// The group is cleared in the same command that supplies a host name and a domain,
				// since a host must have one or the other. The reply then changes from "group lab"
				// to "cabin.example.net".
				h->hostname = "cabin";
				h->domain = "example.net";
				h->group = "";
			}},
		{{"edit", "--no-proxy", "2", "--password-stdin"}, &newSecret,
			"changed host 2: cabin.example.net\n",
			[](StoredHost* h) {
				h->proxy = false;
				h->password = "new-secret";
			}},
		{{"edit", "2", "--group", "lab2"}, nullptr, "changed host 2: group lab2\n",
			[](StoredHost* h) { h->group = "lab2"; }},
	};
	// The last step sets a group while "cabin" and "example.net" stay stored, and the reply names
	// the group: it takes precedence over the host name.
	for (const auto& step : steps) {
		const Result result = Run(step.arguments, step.input);
		// Stops the test at the first failure, because later steps would be compared with a state
		// that was never reached.
		ASSERT_EQ(result.status, 0) << result.errors;
		EXPECT_EQ(result.output, step.output);
		EXPECT_EQ(result.output.find("secret"), std::string::npos);
		step.change(&second);
		const BMessage stored = Stored();
		ExpectArraysInStep(stored, 3);
		// The neighbours on both sides are compared as well, which would reveal an edit applied to
		// the wrong index.
		EXPECT_EQ(SettingsLayout::ReadHost(stored, 0), first);
		EXPECT_EQ(SettingsLayout::ReadHost(stored, 1), second) << step.output;
		EXPECT_EQ(SettingsLayout::ReadHost(stored, 2), third);
	}
}


// A host record's texts hold 1023 bytes, as in the settings window.
TEST_F(HostsToolTest, TextsAsLongAsAHostRecordHoldsAreStoredWhole)
{
	// Exactly the longest accepted length. The login, password and host name are all filled at
	// once, and comparing whole strings would show a lost last byte.
	const std::string login(1023, 'l');
	const std::string password(1023, 'p');
	const std::string input = password + "\n";
	const Result added = Run({"add", "--login", login, "--password-stdin", "--hostname",
								 std::string(1023, 'h'), "--domain", "example.org"},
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
		// The previous case may have left a directory, a FIFO or a symbolic link here, and
		// remove_all() handles each of them; a link is removed without touching its target.
		std::filesystem::remove_all(SettingsPath());
		ASSERT_TRUE(damaged.MakeAt(SettingsPath()));
		for (const std::vector<std::string>& arguments :
			std::vector<std::vector<std::string>>{{"list"}, {"delay", "5"},
				{"add", "--login", "a@example.org", "--password-stdin", "--group", "g"},
				{"edit", "1", "--nat"}, {"remove", "1"}}) {
			const Result result = Run(arguments, &input);
			// Even "list" must fail here, with 1 for a refused file and not 2 for wrong usage.
			ASSERT_EQ(result.status, 1) << arguments[0] << ": " << result.errors;
			EXPECT_NE(result.errors.find(damaged.Regular() ? " is damaged and could not be read ("
														   : " is not a regular file;"),
				std::string::npos)
				<< result.errors;
			EXPECT_NE(result.errors.find("left unchanged"), std::string::npos) << result.errors;
			// Only regular files are read back. Opening a FIFO for reading would block until a
			// writer appeared, and a directory has no bytes to compare.
			if (damaged.Regular()) {
				EXPECT_EQ(FileBytes(), std::string(damaged.bytes.begin(), damaged.bytes.end()));
			}
		}
		// symlink_status() looks at the link itself, so a link replaced by a regular file would be
		// noticed; status() would follow it.
		EXPECT_EQ(std::filesystem::symlink_status(SettingsPath()).type(),
			damaged.kind == DamagedSettings::kBytes ? std::filesystem::file_type::regular
				: damaged.kind == DamagedSettings::kDirectory
				? std::filesystem::file_type::directory
				: damaged.kind == DamagedSettings::kFifo ? std::filesystem::file_type::fifo
														 : std::filesystem::file_type::symlink);
		// The tool must not set a damaged file aside under another name either.
		EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".damaged"));
	}
}


// A change the tool reports as failed leaves the file byte for byte as it
// was: here "domain" holds a number, which no host's text can join.
TEST_F(HostsToolTest, AFailedAddLeavesTheFileByteForByte)
{
	// Built by hand, since the tool would not write such a file. Each key gets one value, so the
	// arrays are in step and the message unflattens normally; only the type of "domain" is wrong.
	// A message field holds values of a single type, so the add fails at that key.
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
	// The temporary stream closes at the end of the statement, so the whole file is on disk before
	// the tool starts.
	std::ofstream(SettingsPath(), std::ios::binary) << bytes;

	const std::string input = "pw\n";
	const Result result = Run(
		{"add", "--login", "b@example.org", "--password-stdin", "--hostname", "h", "--domain", "d"},
		&input);
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.errors.find("could not be added"), std::string::npos) << result.errors;
	EXPECT_EQ(FileBytes(), bytes);
}


TEST_F(HostsToolTest, ListingWithoutASettingsFileCreatesNone)
{
	const Result result = Run({"list"});
	EXPECT_EQ(result.status, 0) << result.errors;
	// "(the default)" marks a delay that comes from no file. A stored delay of 60 is listed
	// without it.
	EXPECT_EQ(result.output,
		"update delay: 60 minutes (the default)\n"
		"POS\tLOGIN\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n");
	// The directory also has to be empty, because filesystem::remove() below throws for one that
	// still holds a file.
	EXPECT_FALSE(std::filesystem::exists(SettingsPath()));

	// Without even the settings directory (a fresh account): listing shows
	// no hosts and makes nothing; a change makes the directory, owner-only.
	std::filesystem::remove(fConfig);
	EXPECT_EQ(Run({"list"}).status, 0);
	EXPECT_FALSE(std::filesystem::exists(fConfig));
	const Result changed = Run({"delay", "5"});
	EXPECT_EQ(changed.status, 0) << changed.errors;
	// An exact comparison: one permission bit for the group or others would fail it.
	EXPECT_EQ(std::filesystem::status(fConfig).permissions(), std::filesystem::perms::owner_all);
	EXPECT_EQ(SettingsLayout::ReadUpdateDelay(Stored()), 5);
}


// Listing only reads: it works while the application runs, and on a file
// that cannot be written; every change is refused while it runs.
TEST_F(HostsToolTest, ListsWhileTheApplicationRunsButChangesNothing)
{
	const std::string input = "pw\n";
	ASSERT_EQ(
		Run({"add", "--login", "a@example.org", "--password-stdin", "--group", "g"}, &input).status,
		0);
	// A delay of 1 is the lowest accepted value and makes the listing use the singular "minute".
	ASSERT_EQ(Run({"delay", "1"}).status, 0);
	const std::string listing =
		"update delay: 1 minute\n"
		"POS\tLOGIN\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n"
		"1\ta@example.org\t\t\tg\tno\tno\n";
	const std::string before = FileBytes();

	ChildProcess app;
	ASSERT_TRUE(app.Start(kPlainApp, {kZephlySignature}));
	// Running the tool before the application reports itself ready could let a change through.
	ASSERT_TRUE(app.WaitForOutput("ready\n"));
	const Result listed = Run({"list"});
	EXPECT_EQ(listed.status, 0) << listed.errors;
	EXPECT_EQ(listed.output, listing);
	for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
			 {"remove", "1"}, {"delay", "5"}, {"edit", "1", "--nat"},
			 {"add", "--login", "b@example.org", "--password-stdin", "--group", "g"}}) {
		const Result result = Run(arguments, &input);
		EXPECT_EQ(result.status, 1);
		EXPECT_NE(result.errors.find("Zephly Updater is running"), std::string::npos)
			<< result.errors;
	}
	EXPECT_EQ(FileBytes(), before);
	// The application must have ended before the last command of this test, which expects a change
	// to be accepted.
	app.Kill(SIGTERM);
	EXPECT_EQ(app.Wait(), 0);

	// The callback reports through its returned text: empty for success, otherwise the reason. The
	// read-only mount is made inside the namespace.
	const NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		std::string mounted = BindReadOnly(fConfig);
		if (!mounted.empty())
			return mounted;
		ChildProcess tool;
		if (!tool.Start(kHostsTool, {"list"}))
			return "the tool did not start";
		const int status = tool.Wait();
		if (status != 0 || tool.Output() != listing)
			return "list on a read-only file: status " + std::to_string(status) + ", "
				+ tool.Errors() + tool.Output();
		return "";
	});
	// If the namespace could not be used, this part is reported as not checked and does not fail
	// the test.
	if (outcome.ran)
		EXPECT_EQ(outcome.text, "");
	else
		std::printf("read-only listing not checked: %s\n", outcome.text.c_str());
	// The same command was refused while the application ran, so success here ties that refusal to
	// the running application.
	EXPECT_EQ(Run({"remove", "1"}).status, 0);
}
