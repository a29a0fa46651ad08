// rescompile SCRIPT OUTPUT: compiles a resource script and the icons it names
// into a resource image.
#include <cstdio>
#include <fstream>
#include <string>

#include "ResourceScript.h"

int main(int argc, char** argv)
{
	if (argc != 3) {
		std::fprintf(stderr, "usage: rescompile SCRIPT OUTPUT\n");
		return 2;
	}
	std::vector<BPrivate::ResourceImage::Resource> resources;
	std::string error;
	if (!ResourceScript::Read(argv[1], &resources, &error)) {
		std::fprintf(stderr, "rescompile: %s\n", error.c_str());
		return 1;
	}
	std::vector<uint8_t> image;
	if (BPrivate::ResourceImage::Build(resources, &image) != B_OK) {
		std::fprintf(stderr, "rescompile: %s: the resources do not fit in one image\n", argv[1]);
		return 1;
	}
	// Written under a temporary name first, so that a failed run never
	// leaves a half image that a later build would take for a good one.
	const std::string output = argv[2];
	const std::string temporary = output + ".part";
	{
		std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char*>(image.data()),
			static_cast<std::streamsize>(image.size()));
		out.close();
		if (!out) {
			std::fprintf(stderr, "rescompile: %s: cannot be written\n", temporary.c_str());
			std::remove(temporary.c_str());
			return 1;
		}
	}
	if (std::rename(temporary.c_str(), output.c_str()) != 0) {
		std::fprintf(stderr, "rescompile: %s: cannot be written\n", output.c_str());
		std::remove(temporary.c_str());
		return 1;
	}
	return 0;
}
