// Lines on standard error. Under systemd, where standard error is the
// journal (JOURNAL_STREAM names its device and inode), each line starts with
// its syslog priority, "<3>" for a failure, "<4>" for a warning and "<5>" for
// a notice, so that the journal files it at that level; elsewhere the line
// is written as it is. Standard output is never touched.
//
// Header-only, so that a display module, which links no kit, writes its
// lines the same way.
#ifndef STDERR_LINE_H
#define STDERR_LINE_H

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

enum class LinePriority : int {
	kError = 3,    // something failed: an update, a save, the start
	kWarning = 4,  // the program goes on, but not as asked
	kNotice = 5,   // a hint for the user; nothing is wrong
};

namespace BPrivate {

// "DEVICE:INODE" in decimal, as systemd sets it; false for anything else.
inline bool
parse_journal_stream(const char* text, unsigned long long* device, unsigned long long* inode)
{
	unsigned long long* targets[] = {device, inode};
	const char* at = text;
	for (int part = 0; part < 2; part++) {
		if (*at < '0' || *at > '9')
			return false;
		unsigned long long value = 0;
		for (; *at >= '0' && *at <= '9'; at++) {
			const unsigned long long digit = static_cast<unsigned long long>(*at - '0');
			if (value > (~0ULL - digit) / 10)
				return false;
			value = value * 10 + digit;
		}
		*targets[part] = value;
		if (part == 0 && *at++ != ':')
			return false;
	}
	return *at == '\0';
}

}  // namespace BPrivate

// Whether standard error is the journal's stream, as JOURNAL_STREAM says.
// Asked for every line: the variable is inherited by children whose
// standard error went elsewhere, so only the descriptor itself can tell.
inline bool
stderr_is_journal()
{
	const char* stream = std::getenv("JOURNAL_STREAM");
	unsigned long long device = 0;
	unsigned long long inode = 0;
	if (stream == nullptr || !BPrivate::parse_journal_stream(stream, &device, &inode))
		return false;
	struct stat info;
	if (::fstat(STDERR_FILENO, &info) != 0)
		return false;
	return static_cast<unsigned long long>(info.st_dev) == device
		&& static_cast<unsigned long long>(info.st_ino) == inode;
}

// Writes text, one or more lines (a final line feed is added when missing),
// each with the priority's prefix when standard error is the journal; all
// in one write, so that lines of two threads never mix.
inline void
write_stderr_line(LinePriority priority, const std::string& text)
{
	const int savedErrno = errno;
	const std::string prefix = stderr_is_journal()
		? "<" + std::to_string(static_cast<int>(priority)) + ">"
		: std::string();
	std::string out;
	size_t start = 0;
	while (start < text.size() || (start == 0 && text.empty())) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		out += prefix;
		out.append(text, start, end - start);
		out += '\n';
		start = end + 1;
	}
	std::fwrite(out.data(), 1, out.size(), stderr);
	std::fflush(stderr);
	errno = savedErrno;
}

// As above, with the text made by a printf format.
__attribute__((format(printf, 2, 3))) inline void
write_stderr_linef(LinePriority priority, const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	va_list measuring;
	va_copy(measuring, arguments);
	const int length = std::vsnprintf(nullptr, 0, format, measuring);
	va_end(measuring);
	std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
	if (length > 0)
		std::vsnprintf(text.data(), text.size() + 1, format, arguments);
	va_end(arguments);
	write_stderr_line(priority, text);
}

#endif
