// Files for the resource tests: the test program's own path, scratch copies,
// running the build's tools.
#ifndef RESOURCE_TEST_FILES_H
#define RESOURCE_TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

class ResourceTestFiles {
public:
	ResourceTestFiles();
	~ResourceTestFiles();

	static std::string SelfPath();
	static std::vector<uint8_t> ReadAll(const std::string& path);

	// A new file in this object's scratch directory, removed with it.
	std::string Write(const std::string& name, const std::vector<uint8_t>& bytes);
	std::string Directory() const { return fDirectory; }

	// Runs a shell command line; the exit status, and the standard output in
	// `output` (standard error is joined to it).
	static int Run(const std::string& command, std::string* output = nullptr);


private:
	std::string fDirectory;
};

#endif
