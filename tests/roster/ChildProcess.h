// A program started for a test, with its standard output and error captured,
// that can be waited for (with a generous bound) or killed.
#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
	ChildProcess() = default;
	~ChildProcess();
	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// Starts `program` with `arguments`; `input`, when given, is written to
	// its standard input, which is then closed.
	bool Start(const std::string& program, const std::vector<std::string>& arguments,
		const std::string* input = nullptr);

	// Reads output until standard output contains `text`; false when the
	// program ended or 20 s passed first.
	bool WaitForOutput(const std::string& text);
	// The exit status, or -1 when the program did not end within 20 s (it is
	// then killed), or 128 + the signal that ended it.
	int Wait();
	void Kill(int signal);

	const std::string& Output() const { return fOutput; }
	const std::string& Errors() const { return fErrors; }
	pid_t Pid() const { return fPid; }

private:
	// Moves what is readable into fOutput/fErrors, waiting at most
	// `milliseconds`; false once both pipes are at their end.
	bool Drain(int milliseconds);

	pid_t fPid = -1;
	int fOut = -1;
	int fErr = -1;
	int fStatus = -1;
	std::string fOutput;
	std::string fErrors;
};

#endif
