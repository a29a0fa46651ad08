// One settings operation as the application does it: make a store (load the
// whole file), append one host, end the store (save the whole file). Run on
// files of 10 to 10,000 hosts, once without fsync (the code's own cost) and
// once with it (what the disk adds).
#include <benchmark/benchmark.h>

#include <PrivateFileSwitches.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Prefs.h"
#include "SettingsLayout.h"

namespace {

StoredHost
SampleHost(int number)
{
	std::string n = std::to_string(number);
	return StoredHost{"user" + n + "@mail.example", "password-" + n, "host" + n, "zephly.example",
		"", number % 2 == 0, number % 3 == 0};
}

class SettingsFixture {
public:
	explicit SettingsFixture(int hosts)
	{
		std::string pattern =
			(std::filesystem::temp_directory_path() / "zephly-bench-XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr)
			std::abort();
		fDirectory = pattern;
		setenv("XDG_CONFIG_HOME", fDirectory.c_str(), 1);
		{
			Prefs prefs;
			SettingsLayout::WriteFirstRunDefaults(prefs);
			for (int i = 0; i < hosts; i++)
				SettingsLayout::AppendHost(prefs, SampleHost(i));
		}
		std::ifstream in(File(), std::ios::binary);
		fOriginal.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	~SettingsFixture() { std::filesystem::remove_all(fDirectory); }

	// Puts the file back as it was, so every iteration sees the same size.
	void Restore() const
	{
		std::ofstream out(File(), std::ios::binary | std::ios::trunc);
		out.write(fOriginal.data(), static_cast<std::streamsize>(fOriginal.size()));
	}

	size_t Size() const { return fOriginal.size(); }

private:
	std::string File() const { return fDirectory + "/" + kSettingsFileName; }

	std::string fDirectory;
	std::vector<char> fOriginal;
};

void
LoadAppendSave(benchmark::State& state, bool sync)
{
	BPrivate::set_file_sync_enabled(false);
	SettingsFixture fixture(static_cast<int>(state.range(0)));
	BPrivate::set_file_sync_enabled(sync);
	StoredHost extra = SampleHost(-1);
	for (auto _ : state) {
		state.PauseTiming();
		fixture.Restore();
		state.ResumeTiming();
		Prefs prefs;
		if (prefs.status != B_OK)
			state.SkipWithError("the settings file did not load");
		SettingsLayout::AppendHost(prefs, extra);
	}
	BPrivate::set_file_sync_enabled(true);
	state.SetComplexityN(state.range(0));
	state.counters["file_bytes"] = static_cast<double>(fixture.Size());
}

void
BM_LoadAppendSave(benchmark::State& state)
{
	LoadAppendSave(state, false);
}

void
BM_LoadAppendSaveWithFsync(benchmark::State& state)
{
	LoadAppendSave(state, true);
}

}

BENCHMARK(BM_LoadAppendSave)
	->RangeMultiplier(10)
	->Range(10, 10000)
	->Unit(benchmark::kMicrosecond)
	->Complexity(benchmark::oN);
BENCHMARK(BM_LoadAppendSaveWithFsync)
	->RangeMultiplier(10)
	->Range(10, 10000)
	->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
