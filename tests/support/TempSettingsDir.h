// A fresh temporary directory that stands in for the user settings
// directory: XDG_CONFIG_HOME points at it while the object lives.
#ifndef TEMP_SETTINGS_DIR_H
#define TEMP_SETTINGS_DIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Gives a test its own settings directory and puts the environment back afterwards. The
// constructor creates the directory, remembers the old XDG_CONFIG_HOME and overrides it; the
// destructor undoes this in reverse. The variable belongs to the whole process, so overlapping
// objects must be destroyed in the reverse order of their creation.
class TempSettingsDir {
public:
	TempSettingsDir()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "zephly-settings-XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr)
			throw std::runtime_error("mkdtemp failed");
		fPath = pattern;
		// An empty optional means the variable was unset, which the destructor must tell apart
		// from a variable set to an empty string.
		if (const char* old = std::getenv("XDG_CONFIG_HOME"))
			fSavedConfigHome = old;
		setenv("XDG_CONFIG_HOME", fPath.c_str(), 1);
	}

	~TempSettingsDir()
	{
		if (fSavedConfigHome)
			setenv("XDG_CONFIG_HOME", fSavedConfigHome->c_str(), 1);
		else
			unsetenv("XDG_CONFIG_HOME");
		std::error_code ignored;
		// With an error_code argument a failed removal is not thrown, which inside a destructor
		// would end the process.
		std::filesystem::remove_all(fPath, ignored);
	}

	TempSettingsDir(const TempSettingsDir&) = delete;
	TempSettingsDir& operator=(const TempSettingsDir&) = delete;

	const std::string& Path() const { return fPath; }
	std::string SettingsFile() const { return fPath + "/Zephly_Client_Settings"; }
	bool SettingsFileExists() const { return std::filesystem::exists(SettingsFile()); }

	std::vector<char> ReadSettingsFile() const { return ReadFile(SettingsFile()); }
	void WriteSettingsFile(const std::vector<char>& bytes) const
	{
		std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	}

	static std::vector<char> ReadFile(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}

private:
	std::string fPath;
	std::optional<std::string> fSavedConfigHome;
};

#endif
