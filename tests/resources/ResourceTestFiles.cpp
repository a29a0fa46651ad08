/*
 * Gives the tests a scratch directory under /tmp that lives as long as the object, along with
 * static helpers that work without one, for reading whole files and running shell commands.
 */
#include "ResourceTestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

ResourceTestFiles::ResourceTestFiles()
{
	char pattern[] = "/tmp/zephly-resources-XXXXXX";
	// mkdtemp fills in the X's of `pattern` itself, so the array must be writable, and the name is
	// copied before it goes out of scope.
	const char* made = mkdtemp(pattern);
	fDirectory = made != nullptr ? made : "";
}

ResourceTestFiles::~ResourceTestFiles()
{
	if (!fDirectory.empty()) {
		std::error_code ignored;
		std::filesystem::remove_all(fDirectory, ignored);
	}
}

std::string ResourceTestFiles::SelfPath()
{
	return std::filesystem::read_symlink("/proc/self/exe").string();
}

std::vector<uint8_t> ResourceTestFiles::ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ResourceTestFiles::Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
	std::string path = fDirectory + "/" + name;
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return path;
}

int ResourceTestFiles::Run(const std::string& command, std::string* output)
{
	FILE* pipe = popen((command + " 2>&1").c_str(), "r");
	if (pipe == nullptr)
		return -1;
	std::string text;
	char buffer[4096];
	size_t got;
	// Read to the end before pclose, or a command printing more than the pipe holds would block
	// while being waited for.
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		text.append(buffer, got);
	const int status = pclose(pipe);
	if (output != nullptr)
		*output = text;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
