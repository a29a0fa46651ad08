// Replays every file under the given paths through LLVMFuzzerTestOneInput, so
// fuzz corpora run as regression tests on compilers without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void
replay(const std::filesystem::path& file, int& count)
{
	std::ifstream in(file, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
	count++;
}

int
main(int argc, char** argv)
{
	int count = 0;
	for (int i = 1; i < argc; i++) {
		std::filesystem::path path(argv[i]);
		if (std::filesystem::is_directory(path)) {
			for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
				if (entry.is_regular_file())
					replay(entry.path(), count);
		} else if (std::filesystem::exists(path)) {
			replay(path, count);
		}
	}
	std::printf("replayed %d inputs\n", count);
	return 0;
}
