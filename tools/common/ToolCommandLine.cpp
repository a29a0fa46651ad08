/*
 * Gives the tools their common help, version and error output and turns each outcome into an exit
 * status. ParseStandardOptions() lets getopt_long walk the arguments, answers help and version
 * itself and passes other results to OptionError(). On kContinue the caller goes on at
 * argv[optind], a global that getopt_long leaves behind.
 */
#include "ToolCommandLine.h"

#include <getopt.h>

#include <cstdio>

// Keeps the pointers and not copies, so both strings must outlive the object.
ToolCommandLine::ToolCommandLine(const char* program, const char* usage) :
	fProgram(program),
	fUsage(usage)
{
}


int
ToolCommandLine::Help() const
{
	std::fputs(fUsage, stdout);
	std::fputs(
		"\n"
		"  -h, --help     show this help and exit\n"
		"  -V, --version  show the version and exit\n"
		"\n"
		"Exit status: 0 on success, 1 on a failure (said on standard error),\n"
		"2 on a usage error.\n",
		stdout);
	// Output is buffered, so a write error such as a full disk may show only at the flush.
	return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
}


int
ToolCommandLine::Version() const
{
	std::printf("%s (Zephly Updater) %s\n", fProgram, ZEPHLY_VERSION);
	return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
}


int
ToolCommandLine::UsageError(const std::string& text) const
{
	std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", fProgram, text.c_str(),
		fProgram);
	return kExitUsage;
}


int
ToolCommandLine::Failure(const std::string& text) const
{
	std::fprintf(stderr, "%s: %s\n", fProgram, text.c_str());
	return kExitFailure;
}


int
ToolCommandLine::ParseStandardOptions(int argc, char** argv) const
{
	static const option kOptions[] = {
		{"help", no_argument, nullptr, 'h'},
		{"version", no_argument, nullptr, 'V'},
		{nullptr, 0, nullptr, 0},
	};
	// Silences getopt_long's own messages; OptionError() words them instead.
	opterr = 0;
	optind = 0;
	// Options end at the first operand, so that an operand such as a
	// what-code "-abc" is never taken for options.
	int result;
	while ((result = getopt_long(argc, argv, "+:hV", kOptions, nullptr)) != -1) {
		switch (result) {
			case 'h':
				return Help();
			case 'V':
				return Version();
			default:
				return OptionError(result, argv);
		}
	}
	return kContinue;
}


int
ToolCommandLine::OptionError(int result, char* const* argv) const
{
	// A long option is known only by the argument that getopt_long has just
	// stepped over, a short one by optopt.
	std::string option;
	const char* last = optind > 0 ? argv[optind - 1] : nullptr;
	if (last != nullptr && last[0] == '-' && last[1] == '-')
		option = last;
	else if (optopt != 0)
		option = std::string("-") + char(optopt);
	const size_t equals = option.find('=');
	const bool gotValue = equals != std::string::npos;
	if (gotValue)
		option.resize(equals);
	option = printable(option);
	if (result == ':')
		return UsageError("the option " + option + " needs a value");
	// For a known long option with an unwanted value, as in "--help=x", getopt_long sets optopt to
	// 'h'; for an unknown one it sets 0. That separates this message from the next.
	if (gotValue && optopt != 0)
		return UsageError("the option " + option + " takes no value");
	return UsageError("unknown option " + option);
}


std::string
printable(const std::string& text)
{
	std::string shown;
	// As unsigned, bytes from 0x80 up, such as those of UTF-8, do not compare as below 0x20.
	for (unsigned char c : text)
		shown += (c < 0x20 || c == 0x7f) ? '?' : char(c);
	return shown;
}
