// The conventions every tool of the project answers to: --help prints the
// usage on standard output and exits 0, --version prints the version, a
// usage error goes to standard error with exit status 2 and a failure at run
// time with exit status 1. Each tool parses its options with getopt_long
// and hands what that reports to OptionError().
#ifndef TOOL_COMMAND_LINE_H
#define TOOL_COMMAND_LINE_H

#include <string>

class ToolCommandLine {
public:
	static constexpr int kExitSuccess = 0;
	static constexpr int kExitFailure = 1;
	static constexpr int kExitUsage = 2;

	// `usage` is the help text, starting with its "usage:" lines; Help()
	// adds the standard options and the exit statuses.
	ToolCommandLine(const char* program, const char* usage);

	const char* Program() const { return fProgram; }

	int Help() const;
	int Version() const;
	// "PROGRAM: text" and a pointer to --help on standard error; exit 2.
	int UsageError(const std::string& text) const;
	// "PROGRAM: text" on standard error; exit 1.
	int Failure(const std::string& text) const;

	// For a tool with no options of its own: parses --help and --version
	// up to the first operand. Returns kContinue with optind at the first
	// operand, or the exit status.
	static constexpr int kContinue = -1;
	int ParseStandardOptions(int argc, char** argv) const;

	// The usage error for getopt_long's '?' or ':' (with opterr 0 and an
	// option string starting with ':'), after the call that returned it.
	int OptionError(int result, char* const* argv) const;

private:
	const char* fProgram;
	const char* fUsage;
};

// Texts from files and the command line are shown as they are, except that
// control characters, which could drive the terminal, become '?'.
std::string printable(const std::string& text);

#endif
