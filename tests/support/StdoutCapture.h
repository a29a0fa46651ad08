// Captures what the process writes to standard output between construction
// and Finish(), through the file descriptor, so printf and fputs both count.
#ifndef STDOUT_CAPTURE_H
#define STDOUT_CAPTURE_H

#include <unistd.h>

#include <cstdio>
#include <string>

class StdoutCapture {
public:
	StdoutCapture()
	{
		std::fflush(stdout);
		fFile = std::tmpfile();
		fSaved = dup(STDOUT_FILENO);
		if (fFile != nullptr && fSaved >= 0)
			fActive = dup2(fileno(fFile), STDOUT_FILENO) >= 0;
	}

	~StdoutCapture()
	{
		Finish();
		if (fFile != nullptr)
			std::fclose(fFile);
	}

	bool Active() const { return fActive; }

	std::string Finish()
	{
		if (fActive) {
			std::fflush(stdout);
			dup2(fSaved, STDOUT_FILENO);
			close(fSaved);
			fActive = false;
			std::rewind(fFile);
			char chunk[4096];
			size_t count;
			while ((count = std::fread(chunk, 1, sizeof(chunk), fFile)) > 0)
				fText.append(chunk, count);
		}
		return fText;
	}

private:
	std::FILE* fFile = nullptr;
	int fSaved = -1;
	bool fActive = false;
	std::string fText;
};

#endif
