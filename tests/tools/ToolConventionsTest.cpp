// Every tool answers as command-line users expect: --help on standard output
// with exit 0, --version, a usage error on standard error with exit 2 and a
// failure at run time on standard error with exit 1, in words.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "RosterPrograms.h"
#include "ScopedEnv.h"
#include "TempDirectory.h"

namespace {

// The stream that must carry a row's message; the loop below also demands that the other one stays
// empty.
enum Stream { kStdout, kStderr };

// One run of one tool. The text in says need only occur somewhere in the chosen stream, so a row
// pins the telling words and leaves the rest of the message free to change.
struct Convention {
	const char* tool;
	std::vector<std::string> arguments;
	int status;
	Stream stream;
	const char* says;
};

const std::string kListres = LISTRES_PATH;
const std::string kIcon2Png = ICON2PNG_PATH;
const std::string kRescompile = RESCOMPILE_PATH;

// Returns a reference, so each branch has to name a string that outlives the call; that is why
// kMsgSend is first copied into a static. A name that matches no branch ends up at rescompile, so
// a row for a further tool needs its own branch here, or it would run the wrong program.
const std::string&
tool_path(const std::string& tool)
{
	static const std::string kMsgSendPath = kMsgSend;
	if (tool == "zephly-hosts")
		return kHostsTool;
	if (tool == "zephly-msgsend")
		return kMsgSendPath;
	if (tool == "listres")
		return kListres;
	if (tool == "icon2png")
		return kIcon2Png;
	return kRescompile;
}

}  // namespace


TEST(ToolConventions, HelpVersionUsageErrorsAndFailures)
{
	TempDirectory directory("tool-conventions");
	ASSERT_TRUE(directory.Made());
	// zephly-hosts finds an empty settings folder of the test's own.
	const ScopedEnv config("XDG_CONFIG_HOME", directory.Path().c_str());
	// Nothing creates this path. The rows that pass it have well-formed arguments and so get past
	// the usage checks to a failure at run time, exit 1 and not 2.
	const std::string missing = directory.Path() + "/missing";
	const Convention conventions[] = {
		{"zephly-hosts", {"--help"}, 0, kStdout, "usage: zephly-hosts list"},
		{"zephly-hosts", {"-h"}, 0, kStdout, "zephly-hosts edit N"},
		{"zephly-hosts", {"edit", "--help"}, 0, kStdout, "usage: zephly-hosts list"},
		{"zephly-hosts", {"--version"}, 0, kStdout, "zephly-hosts (Zephly Updater) "},
		{"zephly-hosts", {}, 2, kStderr, "a command is needed"},
		{"zephly-hosts", {"--frobnicate"}, 2, kStderr, "unknown option --frobnicate"},
		{"zephly-hosts", {"list", "--all"}, 2, kStderr, "unknown option --all"},
		{"zephly-hosts", {"edit", "1", "--login"}, 2, kStderr, "--login needs a value"},
		{"zephly-hosts", {"add", "--password=x"}, 2, kStderr, "never taken on the command line"},
		{"zephly-hosts", {"remove", "1"}, 1, kStderr, "there is no host 1"},
		{"zephly-msgsend", {"--help"}, 0, kStdout, "usage: zephly-msgsend SIGNATURE WHAT"},
		{"zephly-msgsend", {"--version"}, 0, kStdout, "zephly-msgsend (Zephly Updater) "},
		{"zephly-msgsend", {"-x"}, 2, kStderr, "unknown option -x"},
		{"zephly-msgsend", {"application/x-vnd.Test"}, 2, kStderr, "at least one what-code"},
		{"zephly-msgsend", {"application/x-vnd.Test", "TOOLONG"}, 2, kStderr,
			"not a four-character what-code"},
		{"zephly-msgsend", {"application/x-vnd.Test-None", "SHOW"}, 1, kStderr,
			"no application with signature \"application/x-vnd.Test-None\" is running"},
		{"listres", {"--help"}, 0, kStdout, "usage: listres FILE"},
		{"listres", {"--version"}, 0, kStdout, "listres (Zephly Updater) "},
		{"listres", {}, 2, kStderr, "one FILE is needed"},
		{"listres", {"--bogus"}, 2, kStderr, "unknown option --bogus"},
		{"listres", {missing}, 1, kStderr, "No such file or directory"},
		{"icon2png", {"--help"}, 0, kStdout, "usage: icon2png FILE OUTPUT.png"},
		{"icon2png", {"--version"}, 0, kStdout, "icon2png (Zephly Updater) "},
		{"icon2png", {"a", "b", "24"}, 2, kStderr, "the size is 16 or 32"},
		{"icon2png", {missing, directory.Path() + "/out.png"}, 1, kStderr, "no icon"},
		{"rescompile", {"--help"}, 0, kStdout, "usage: rescompile SCRIPT IMAGE"},
		{"rescompile", {"--version"}, 0, kStdout, "rescompile (Zephly Updater) "},
		{"rescompile", {"only-one"}, 2, kStderr, "SCRIPT and IMAGE are needed"},
		{"rescompile", {missing, directory.Path() + "/image"}, 1, kStderr, "missing"},
	};
	// Each row gets a fresh ChildProcess, so no output carries over. A tool that does not start
	// ends the test, as there is no status to judge; the later checks only record a failure and
	// let the remaining rows run.
	for (const Convention& convention : conventions) {
		ChildProcess tool;
		ASSERT_TRUE(tool.Start(tool_path(convention.tool), convention.arguments));
		const int status = tool.Wait();
		// A kStderr row looks for its words in Errors() and expects Output() to be empty; a
		// kStdout row has it the other way round.
		const std::string& expected = convention.stream == kStdout ? tool.Output() : tool.Errors();
		const std::string& other = convention.stream == kStdout ? tool.Errors() : tool.Output();
		const std::string label = std::string(convention.tool) + " " + convention.says;
		// The label names tool and words because many rows share these lines; the error text is
		// added since it usually tells why the status differs.
		EXPECT_EQ(status, convention.status) << label << "\n" << tool.Errors();
		EXPECT_NE(expected.find(convention.says), std::string::npos) << label << "\n" << expected;
		EXPECT_EQ(other, "") << label;
		// A status is said in words, never as the platform's raw number.
		EXPECT_EQ(tool.Errors().find("-2147"), std::string::npos) << tool.Errors();
		// A usage error must also point to the help: the row for "-x" needs both "unknown option
		// -x" and "--help" in its error text.
		if (convention.status == 2) {
			EXPECT_NE(tool.Errors().find("--help"), std::string::npos) << label;
		}
	}
}
