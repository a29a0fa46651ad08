// zephly-hosts: changes the settings file through the store and its layout,
// keeps the seven host arrays in step, never prints or takes a password on
// the command line, lists without writing, and changes nothing while the
// application runs.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
#include "ForkedCheck.h"
#include "HostKey.h"
#include "HostileNames.h"
#include "MountNamespace.h"
#include "NoFileGrowth.h"
#include "OutOfStepSettingsCases.h"
#include "RosterFixture.h"
#include "RosterPrograms.h"
#include "ScopedEnv.h"
#include "SettingsLayout.h"
#include "StoredHost.h"
#include "TextSplit.h"
#include "UserNamespaceMap.h"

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

	// The status Run gives when RunUnprivileged could not run the tool.
	static constexpr int kNotRun = -2;

	// Runs the tool as a user without root's right to pass any permission:
	// as the caller when that is not root, else in a user namespace as
	// another id (file access keeps to the mode bits there).
	Result RunUnprivileged(const std::vector<std::string>& arguments)
	{
		if (::geteuid() != 0)
			return Run(arguments);
		const uid_t user = ::geteuid();
		const gid_t group = ::getegid();
		ForkedOutcome outcome = RunForked([&]() -> std::string {
			if (::unshare(CLONE_NEWUSER) != 0 || !map_user_into_namespace(1000, user, 1000, group))
				return std::string("nuser namespaces are not allowed here");
			ChildProcess tool;
			if (!tool.Start(kHostsTool, arguments))
				return std::string("nthe tool did not start");
			const int status = tool.Wait();
			return std::to_string(status) + '\n' + tool.Output() + '\0' + tool.Errors();
		});
		if (!outcome.finished || outcome.report.empty() || outcome.report[0] == 'n')
			return {kNotRun, "",
				outcome.report.empty() ? outcome.errors : outcome.report.substr(1)};
		const size_t line = outcome.report.find('\n');
		const size_t split = outcome.report.find('\0', line);
		return {std::atoi(outcome.report.substr(0, line).c_str()),
			outcome.report.substr(line + 1, split - line - 1), outcome.report.substr(split + 1)};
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


// Each host key the tool takes has its option in the help (a switch its
// "no-" form too), and the value given to it lands in the file under the
// key's name and in the listing under the key's column; the secret is read
// from standard input and listed nowhere.
TEST_F(HostsToolTest, EachHostKeysOptionIsInTheHelpTheFileAndTheListing)
{
	const Result help = Run({"--help"});
	ASSERT_EQ(help.status, 0) << help.errors;
	const std::string secret = "secret-value";
	std::vector<std::string> add = {"add", "--password-stdin"};
	std::vector<std::string> edit = {"edit", "1"};
	for (const HostKey& key : kHostKeyTable) {
		if (key.option == nullptr)
			continue;
		SCOPED_TRACE(key.name);
		const std::string option = std::string("--") + key.option;
		if (key.IsText()) {
			EXPECT_NE(help.output.find("[" + option + " " + key.placeholder + "]"),
				std::string::npos)
				<< help.output;
			add.insert(add.end(), {option, std::string("first-") + key.name});
			edit.push_back(option + "=second-" + key.name);
		} else {
			EXPECT_NE(help.output.find("[" + option + " | --no-" + key.option + "]"),
				std::string::npos)
				<< help.output;
			add.push_back(option);
			edit.push_back(std::string("--no-") + key.option);
		}
	}

	struct Step {
		std::vector<std::string> arguments;
		std::string text;
		bool on;
	};
	const Step steps[] = {{add, "first-", true}, {edit, "second-", false}};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.arguments.front());
		const std::string input = secret + "\n";
		const Result changed = Run(step.arguments, &input);
		ASSERT_EQ(changed.status, 0) << changed.errors;
		const BMessage stored = Stored();
		const Result listed = Run({"list"});
		ASSERT_EQ(listed.status, 0) << listed.errors;
		EXPECT_EQ(listed.output.find(secret), std::string::npos) << listed.output;
		const std::vector<std::string> lines = Lines(listed.output);
		ASSERT_EQ(lines.size(), 3u) << listed.output;
		const std::vector<std::string> columns = TabFields(lines[1]);
		const std::vector<std::string> row = TabFields(lines[2]);
		ASSERT_EQ(row.size(), columns.size()) << listed.output;
		EXPECT_EQ(row.front(), "1");
		for (const HostKey& key : kHostKeyTable) {
			SCOPED_TRACE(key.name);
			if (key.option == nullptr) {
				EXPECT_EQ(std::string(stored.FindString(key.name)), secret);
				continue;
			}
			const std::string value = key.IsText() ? step.text + key.name : step.on ? "yes" : "no";
			if (key.IsText())
				EXPECT_EQ(std::string(stored.FindString(key.name)), value);
			else
				EXPECT_EQ(stored.FindBool(key.name), step.on);
			const auto column = std::find(columns.begin(), columns.end(), key.column);
			ASSERT_NE(column, columns.end()) << lines[1];
			EXPECT_EQ(row[size_t(column - columns.begin())], value);
		}
	}
}


// A host's texts reach the terminal as a line of text each: no escape
// sequence, line break or direction change of a record passes through.
TEST_F(HostsToolTest, HostileTextsAreListedAsText)
{
	int32 position = 0;
	for (const HostileName& hostile : hostile_names()) {
		SCOPED_TRACE(hostile.what);
		const std::string input = "secret\n";
		Result added = Run({"add", "--login", hostile.name, "--password-stdin", "--hostname",
							   hostile.name, "--domain", "example.org"},
			&input);
		ASSERT_EQ(added.status, 0) << added.errors;
		EXPECT_EQ(added.output,
			"added host " + std::to_string(++position) + ": " + hostile.shown + ".example.org\n");
		added = Run(
			{"add", "--login", "a@example.org", "--password-stdin", "--group", hostile.name},
			&input);
		ASSERT_EQ(added.status, 0) << added.errors;
		EXPECT_EQ(added.output,
			"added host " + std::to_string(++position) + ": group " + hostile.shown + "\n");

		const Result listed = Run({"list"});
		ASSERT_EQ(listed.status, 0) << listed.errors;
		const std::string named = std::to_string(position - 1) + "\t" + hostile.shown + "\t"
			+ hostile.shown + "\texample.org\t\tno\tno\n";
		const std::string grouped = std::to_string(position) + "\ta@example.org\t\t\t"
			+ hostile.shown + "\tno\tno\n";
		EXPECT_NE(listed.output.find(named + grouped), std::string::npos) << listed.output;
	}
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
	const Result result = Run(
		{"add", "--login", "b@example.org", "--password-stdin", "--hostname", "h", "--domain", "d"},
		&input);
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.errors.find(" is out of step: "), std::string::npos) << result.errors;
	EXPECT_NE(result.errors.find("left unchanged"), std::string::npos) << result.errors;
	EXPECT_EQ(FileBytes(), bytes);
}


// Keys out of step are refused like a damaged file: every change says so
// and writes nothing (an add would put the new login beside another host's
// password); listing shows the whole hosts, says the rest are left out, and
// fails too.
TEST_F(HostsToolTest, AFileOutOfStepIsLeftAsItIsAndListsOnlyItsWholeHosts)
{
	const std::string input = "pw-new\n";
	for (const OutOfStepSettings& spoilt : OutOfStepSettingsCases()) {
		SCOPED_TRACE(spoilt.label);
		const std::string bytes(spoilt.bytes.begin(), spoilt.bytes.end());
		std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << bytes;
		for (const std::vector<std::string>& arguments :
			std::vector<std::vector<std::string>>{{"list"}, {"delay", "5"},
				{"add", "--login", "new@example.org", "--password-stdin", "--hostname", "h",
					"--domain", "d"},
				{"add", "--login", "new@example.org", "--password-stdin", "--group", "g"},
				{"edit", "1", "--nat"}, {"remove", "1"}}) {
			SCOPED_TRACE(arguments[0]);
			const Result result = Run(arguments, &input);
			EXPECT_EQ(result.status, 1) << result.errors;
			EXPECT_NE(result.errors.find(SettingsPath() + " is out of step: "), std::string::npos)
				<< result.errors;
			EXPECT_NE(result.errors.find("left unchanged"), std::string::npos) << result.errors;
			EXPECT_EQ(FileBytes(), bytes);
			if (arguments[0] != "list")
				continue;
			std::string listing =
				"update delay: 30 minutes\n"
				"POS\tLOGIN\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n";
			for (size_t i = 0; i < spoilt.whole.size(); i++) {
				const StoredHost& host = spoilt.whole[i];
				listing += std::to_string(i + 1) + "\t" + host.login + "\t" + host.hostname + "\t"
					+ host.domain + "\t" + host.group + "\t" + (host.proxy ? "yes" : "no") + "\t"
					+ (host.nat ? "yes" : "no") + "\n";
			}
			EXPECT_EQ(result.output, listing);
		}
		EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".damaged"));
	}
}


// A password file is read only when it is a regular file: a FIFO without a
// writer would keep the tool waiting for ever, a directory or a device
// gives no password. Each is refused at once and nothing is written.
TEST_F(HostsToolTest, APasswordFileMustBeARegularFile)
{
	const std::string fifo = fRoot + "/password-fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	const std::string folder = fRoot + "/password-folder";
	std::filesystem::create_directory(folder);
	const std::string input = "pw\n";
	ASSERT_EQ(
		Run({"add", "--login", "a@example.org", "--password-stdin", "--group", "g"}, &input).status,
		0);
	const std::string before = FileBytes();
	for (const std::string& source : {fifo, folder, std::string("/dev/null")}) {
		for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
				 {"add", "--login", "b@example.org", "--password-file", source, "--group", "h"},
				 {"edit", "1", "--password-file", source}}) {
			SCOPED_TRACE(source + ", " + arguments[0]);
			const Result result = Run(arguments);
			EXPECT_EQ(result.status, 1) << result.errors;
			EXPECT_NE(result.errors.find("the password file " + source + " is not a regular file"),
				std::string::npos)
				<< result.errors;
			EXPECT_EQ(FileBytes(), before);
		}
	}
}


// A settings folder the tool may not search hides whether a file is there:
// listing says so and fails instead of showing no hosts, and so does every
// change. Run as another user (a user namespace where the caller is not
// root), since root searches any folder.
TEST_F(HostsToolTest, ASettingsFolderThatCannotBeSearchedIsAFailure)
{
	const std::string input = "pw\n";
	ASSERT_EQ(
		Run({"add", "--login", "a@example.org", "--password-stdin", "--group", "g"}, &input).status,
		0);
	const std::string before = FileBytes();
	std::filesystem::permissions(fConfig,
		std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
	for (const std::vector<std::string>& arguments :
		std::vector<std::vector<std::string>>{{"list"}, {"delay", "5"}}) {
		SCOPED_TRACE(arguments[0]);
		const Result result = RunUnprivileged(arguments);
		if (result.status == kNotRun) {
			std::printf("not checked: %s\n", result.errors.c_str());
			break;
		}
		EXPECT_EQ(result.status, 1) << result.errors;
		EXPECT_EQ(result.output, "");
		EXPECT_NE(result.errors.find("cannot look for the settings file " + SettingsPath() + ": "
					  + std::strerror(EACCES)),
			std::string::npos)
			<< result.errors;
	}
	std::filesystem::permissions(fConfig, std::filesystem::perms::owner_all);
	EXPECT_EQ(FileBytes(), before);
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


// Under a file-size limit that the save would pass (ulimit -f 0 here), the
// write fails instead of ending the tool: it says so and exits 1, and the
// file keeps its bytes.
TEST_F(HostsToolTest, AFileSizeLimitFailsTheChangeAndKeepsTheFile)
{
	SKIP_UNDER_A_RUNTIME_THAT_WRITES_FILES();
	const std::string input = "pw\n";
	ASSERT_EQ(
		Run({"add", "--login", "a@example.org", "--password-stdin", "--group", "g"}, &input).status,
		0);
	const std::string before = FileBytes();
	for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
			 {"add", "--login", "b@example.org", "--password-stdin", "--group", "h"},
			 {"edit", "1", "--nat"}, {"remove", "1"}, {"delay", "5"}}) {
		SCOPED_TRACE(arguments[0]);
		ChildProcess tool;
		ASSERT_TRUE(StartWithoutFileGrowth(tool, kHostsTool, arguments, &input));
		EXPECT_EQ(tool.Wait(), 1) << tool.Errors();
		EXPECT_NE(tool.Errors().find("The settings were not saved"), std::string::npos)
			<< tool.Errors();
		EXPECT_NE(tool.Errors().find("could not be written"), std::string::npos) << tool.Errors();
		EXPECT_EQ(FileBytes(), before);
	}
	// Nothing half-written beside it.
	for (const auto& entry : std::filesystem::directory_iterator(fConfig))
		EXPECT_EQ(entry.path().filename(), kSettingsFileName);
}


// A settings folder of another user's (root pointed at the system service's)
// is listed but never changed: a file written there would be this user's,
// and that user's running instance cannot be seen from here.
TEST_F(HostsToolTest, AnotherUsersSettingsFolderIsListedButNotChanged)
{
	const std::string input = "pw\n";
	ASSERT_EQ(
		Run({"add", "--login", "a@example.org", "--password-stdin", "--group", "g"}, &input).status,
		0);
	const std::string before = FileBytes();
	// Root gives the folder away; in a user namespace a folder of an unmapped
	// owner stands in for it.
	std::string folder = fConfig;
	if (::geteuid() != 0 || ::chown(folder.c_str(), 65534, 65534) != 0)
		folder = "/usr";
	ScopedEnv otherFolder("XDG_CONFIG_HOME", folder.c_str());

	const Result listed = Run({"list"});
	EXPECT_EQ(listed.status, 0) << listed.errors;
	for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
			 {"remove", "1"}, {"delay", "5"}, {"edit", "1", "--nat"},
			 {"add", "--login", "b@example.org", "--password-stdin", "--group", "g"}}) {
		SCOPED_TRACE(arguments[0]);
		const Result result = Run(arguments, &input);
		EXPECT_EQ(result.status, 1);
		EXPECT_NE(result.errors.find("the settings folder " + folder + " belongs to another user"),
			std::string::npos)
			<< result.errors;
	}
	EXPECT_EQ(FileBytes(), before);
	EXPECT_FALSE(std::filesystem::exists("/usr/" + std::string(kSettingsFileName)));
}
