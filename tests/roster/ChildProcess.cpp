/*
 * Runs a program with its three standard streams on pipes and collects what it prints. Start forks
 * and keeps the read ends, and Drain moves bytes from them into the two texts. WaitForOutput and
 * Wait call Drain repeatedly, so output only grows while one of them runs. fPid and fStatus
 * together tell whether there is still a child to signal or reap.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const auto kPatience = std::chrono::seconds(20);

}	// namespace


ChildProcess::~ChildProcess()
{
	if (fPid > 0 && fStatus < 0) {
		::kill(fPid, SIGKILL);
		::waitpid(fPid, nullptr, 0);
	}
	if (fOut >= 0)
		::close(fOut);
	if (fErr >= 0)
		::close(fErr);
}


bool
ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
	const std::string* input)
{
	int out[2], err[2], in[2];
	if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0
		|| ::pipe2(in, O_CLOEXEC) != 0)
		return false;

	std::vector<std::string> words { program };
	words.insert(words.end(), arguments.begin(), arguments.end());
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(word.data());
	// execv needs the closing null. The pointers lead into `words`, which must not change from
	// here on.
	argv.push_back(nullptr);

	fPid = ::fork();
	if (fPid < 0)
		return false;
	if (fPid == 0) {
		::dup2(in[0], 0);
		::dup2(out[1], 1);
		::dup2(err[1], 2);
		::execv(program.c_str(), argv.data());
		::_exit(127);
	}
	::close(out[1]);
	::close(err[1]);
	::close(in[0]);
	// With the parent's write ends closed, end of file comes once no other process holds one.
	fOut = out[0];
	fErr = err[0];
	if (input != nullptr) {
		size_t done = 0;
		while (done < input->size()) {
			const ssize_t written = ::write(in[1], input->data() + done, input->size() - done);
			if (written <= 0)
				break;
			done += size_t(written);
		}
	}
	::close(in[1]);
	return true;
}


bool
ChildProcess::Drain(int milliseconds)
{
	// poll ignores a negative descriptor and leaves its revents 0, so a pipe already closed is
	// passed over below.
	struct pollfd entries[2] = { { fOut, POLLIN, 0 }, { fErr, POLLIN, 0 } };
	if (fOut < 0 && fErr < 0)
		return false;
	// A timeout is not the end of the pipes, so the caller may try again.
	if (::poll(entries, 2, milliseconds) <= 0)
		return true;
	int* fds[2] = { &fOut, &fErr };
	std::string* texts[2] = { &fOutput, &fErrors };
	for (int i = 0; i < 2; i++) {
		if (*fds[i] < 0 || entries[i].revents == 0)
			continue;
		char buffer[4096];
		const ssize_t got = ::read(*fds[i], buffer, sizeof(buffer));
		if (got > 0) {
			texts[i]->append(buffer, size_t(got));
		} else if (got == 0 || errno != EINTR) {
			::close(*fds[i]);
			*fds[i] = -1;
		}
	}
	return fOut >= 0 || fErr >= 0;
}


bool
ChildProcess::WaitForOutput(const std::string& text)
{
	const auto giveUp = std::chrono::steady_clock::now() + kPatience;
	while (fOutput.find(text) == std::string::npos) {
		if (std::chrono::steady_clock::now() > giveUp || !Drain(100))
			return fOutput.find(text) != std::string::npos;
	}
	return true;
}


int
ChildProcess::Wait()
{
	if (fStatus >= 0 || fPid <= 0)
		return fStatus;
	const auto giveUp = std::chrono::steady_clock::now() + kPatience;
	for (;;) {
		// Emptying the pipes between checks keeps a talkative program from blocking on a full one
		// and never ending.
		Drain(50);
		int status = 0;
		const pid_t done = ::waitpid(fPid, &status, WNOHANG);
		if (done == fPid) {
			// The pipes end with the program, unless it left a child
			// of its own holding them.
			const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(2);
			while (Drain(100) && std::chrono::steady_clock::now() < drained) {
			}
			// An exit code of 3 gives 3; death by SIGKILL, signal 9, gives 137.
			fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			return fStatus;
		}
		if (std::chrono::steady_clock::now() > giveUp) {
			Kill(SIGKILL);
			::waitpid(fPid, nullptr, 0);
			fStatus = -1;
			// The child is reaped, so its number may be reused: neither Kill nor the destructor
			// may signal it now.
			fPid = -1;
			return -1;
		}
	}
}


void
ChildProcess::Kill(int signal)
{
	if (fPid > 0 && fStatus < 0)
		::kill(fPid, signal);
}
