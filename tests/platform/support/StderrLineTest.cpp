// Lines on standard error carry their syslog priority exactly when standard
// error is the journal's stream that JOURNAL_STREAM names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <StderrLine.h>

#include "ScopedEnv.h"

namespace {

// Standard error goes into a pipe while this lives; Take reads what came.
class StderrPipe {
public:
	StderrPipe()
	{
		// Whatever is still buffered goes to the old standard error, not into the pipe.
		std::fflush(stderr);
		fOk = ::pipe2(fEnds, O_CLOEXEC) == 0;
		fSaved = ::dup(STDERR_FILENO);
		fOk = fOk && fSaved >= 0 && ::dup2(fEnds[1], STDERR_FILENO) >= 0;
	}

	~StderrPipe()
	{
		// Flushed while descriptor 2 is still the pipe, so late text does not reach the restored
		// standard error.
		std::fflush(stderr);
		::dup2(fSaved, STDERR_FILENO);
		::close(fSaved);
		::close(fEnds[0]);
		::close(fEnds[1]);
	}

	bool Ok() const { return fOk; }

	// The pipe's identity as systemd would write it.
	std::string Stream(unsigned long long inodeOffset = 0) const
	{
		// Descriptor 2 is a duplicate of this end, so both report the same device and inode. An
		// offset of 1 keeps the device but names another inode.
		struct stat info;
		if (::fstat(fEnds[1], &info) != 0)
			return "";
		return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino + inodeOffset);
	}

	std::string Take()
	{
		std::fflush(stderr);
		std::string text;
		char chunk[4096];
		// The write end stays open in this process, so a blocking read would never see the end of
		// the data. Non-blocking, the read of an emptied pipe fails and ends the loop.
		const int flags = ::fcntl(fEnds[0], F_GETFL);
		::fcntl(fEnds[0], F_SETFL, flags | O_NONBLOCK);
		ssize_t got;
		while ((got = ::read(fEnds[0], chunk, sizeof(chunk))) > 0)
			text.append(chunk, static_cast<size_t>(got));
		return text;
	}

private:
	int fEnds[2] = {-1, -1};
	int fSaved = -1;
	bool fOk = false;
};

}  // namespace

TEST(StderrLine, JournalStreamIsReadAsDeviceColonInode)
{
	struct Case {
		const char* text;
		bool read;
		unsigned long long device;
		unsigned long long inode;
	};
	// 18446744073709551615 is the largest 64-bit value; one more must be refused, not wrapped or
	// clamped. The last three texts are ones strtoull alone would accept, with its leading blank
	// or sign.
	const Case cases[] = {
		{"8:1234", true, 8, 1234},
		{"0:0", true, 0, 0},
		{"18446744073709551615:1", true, 18446744073709551615ULL, 1},
		{"18446744073709551616:1", false, 0, 0},
		{"", false, 0, 0},
		{"8", false, 0, 0},
		{"8:", false, 0, 0},
		{":1234", false, 0, 0},
		{"8:1234x", false, 0, 0},
		{"8:12:34", false, 0, 0},
		{" 8:1234", false, 0, 0},
		{"-8:1234", false, 0, 0},
		{"+8:1234", false, 0, 0},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.text);
		// No accepted case expects 7, so an output left unwritten shows.
		unsigned long long device = 7;
		unsigned long long inode = 7;
		EXPECT_EQ(BPrivate::parse_journal_stream(entry.text, &device, &inode), entry.read);
		if (entry.read) {
			EXPECT_EQ(device, entry.device);
			EXPECT_EQ(inode, entry.inode);
		}
	}
}

TEST(StderrLine, EachLineCarriesItsPriorityOnlyWhereStderrIsTheJournal)
{
	StderrPipe pipe;
	ASSERT_TRUE(pipe.Ok());
	struct Case {
		const char* what;
		std::string stream;  // "" to leave JOURNAL_STREAM unset
		std::string written;
	};
	const std::string lines = "failed\nwarned\nnoticed\nfirst\n\nthird\nno line feed\n";
	// "first\n\nthird\n" makes three lines, the empty one with its own <3>; the final line feed
	// starts no fourth.
	const Case cases[] = {
		{"the journal", pipe.Stream(),
			"<3>failed\n<4>warned\n<5>noticed\n<3>first\n<3>\n<3>third\n<5>no line feed\n"},
		{"another stream", pipe.Stream(1), lines},
		{"a word that is no stream", "journal", lines},
		{"no journal", "", lines},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.what);
		// The variable changes within one process, so an answer remembered from the first case
		// would fail the later ones.
		ScopedEnv stream("JOURNAL_STREAM", entry.stream.empty() ? nullptr : entry.stream.c_str());
		EXPECT_EQ(stderr_is_journal(), entry.what == std::string("the journal"));
		write_stderr_line(LinePriority::kError, "failed");
		write_stderr_linef(LinePriority::kWarning, "%s", "warned\n");
		write_stderr_linef(LinePriority::kNotice, "%sed", "notic");
		write_stderr_line(LinePriority::kError, "first\n\nthird\n");
		write_stderr_line(LinePriority::kNotice, "no line feed");
		// Taking the text also empties the pipe for the next case.
		EXPECT_EQ(pipe.Take(), entry.written);
	}
}
