// zephly-hosts: lists and changes the hosts and the update delay in the
// settings file, through the same store and layout code as the settings
// window, while Zephly Updater is not running.
//
//   zephly-hosts list
//   zephly-hosts add --login L (--password-file F | --password-stdin)
//                    [--hostname H] [--domain D] [--group G] [--proxy] [--nat]
//   zephly-hosts remove N
//   zephly-hosts delay MINUTES
//
// Passwords are read from a file or standard input, never taken from the
// command line (where every user of the machine could read them), and are
// never printed.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>

#include "AppIdentity.h"
#include "Prefs.h"
#include "SettingsLayout.h"
#include "StoredHost.h"
#include "UpdateHost.h"

namespace {

// A host record's texts hold at most this many bytes before their NUL.
constexpr size_t kMaxTextLength = UpdateHost::kTextSize - 1;

int
fail(const std::string& text)
{
	std::fprintf(stderr, "zephly-hosts: %s\n", text.c_str());
	return 1;
}


int
usage()
{
	std::fprintf(stderr,
		"usage: zephly-hosts list\n"
		"       zephly-hosts add --login L (--password-file F | --password-stdin)\n"
		"                        [--hostname H] [--domain D] [--group G] [--proxy] [--nat]\n"
		"       zephly-hosts remove N        (N as shown by list, from 1)\n"
		"       zephly-hosts delay MINUTES   (1 to 2800)\n");
	return 2;
}


// Texts read from the file are shown as they are, except that control
// characters, which could drive the terminal, become '?'.
std::string
printable(const std::string& text)
{
	std::string shown;
	for (unsigned char c : text)
		shown += (c < 0x20 || c == 0x7f) ? '?' : char(c);
	return shown;
}


bool
parse_number(const char* text, long minimum, long maximum, long* value)
{
	if (text == nullptr || *text == '\0')
		return false;
	char* end = nullptr;
	errno = 0;
	const long parsed = std::strtol(text, &end, 10);
	if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
		return false;
	*value = parsed;
	return true;
}


// Drops one line ending, as `echo` or an editor leaves it at the end.
void
strip_line_end(std::string* text)
{
	if (!text->empty() && text->back() == '\n')
		text->pop_back();
	if (!text->empty() && text->back() == '\r')
		text->pop_back();
}


std::optional<std::string>
read_password(std::istream& input, const char* source, std::string* error)
{
	// Read one byte past the limit so that a longer password is refused
	// instead of being cut short.
	std::string text;
	char buffer[512];
	while (text.size() <= kMaxTextLength + 2 && input.read(buffer, sizeof(buffer)).gcount() > 0)
		text.append(buffer, size_t(input.gcount()));
	if (input.bad()) {
		*error = std::string("could not read the password from ") + source;
		return std::nullopt;
	}
	strip_line_end(&text);
	if (text.empty()) {
		*error = std::string("the password read from ") + source + " is empty";
		return std::nullopt;
	}
	if (text.size() > kMaxTextLength) {
		*error = "the password is longer than " + std::to_string(kMaxTextLength) + " bytes";
		return std::nullopt;
	}
	if (text.find('\0') != std::string::npos) {
		*error = "the password contains a NUL byte";
		return std::nullopt;
	}
	return text;
}


status_t
settings_file_path(BPath* path)
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, path, false);
	if (status == B_OK)
		status = path->Append(kSettingsFileName);
	return status;
}


// The store always writes the whole file when it ends, so the file is checked
// first: a file that exists but cannot be read as settings is left exactly
// as it is, rather than written over (the application would keep a copy of
// it first; here nothing is written at all).
int
check_settings_file(const BPath& path, bool* exists, BMessage* stored = nullptr)
{
	BEntry entry(path.Path());
	*exists = entry.Exists();
	if (!*exists)
		return 0;
	BFile file(path.Path(), B_READ_WRITE);
	const status_t opened = file.InitCheck();
	if (opened == B_BAD_TYPE || opened == B_IS_A_DIRECTORY)
		return fail(std::string("the settings file ") + path.Path()
			+ " is not a regular file; it was left unchanged");
	if (opened != B_OK)
		return fail(std::string("cannot open ") + path.Path()
			+ " for reading and writing: " + strerror(opened));
	BMessage message;
	const status_t status = message.Unflatten(&file);
	if (status != B_OK)
		return fail(std::string("the settings file ") + path.Path()
			+ " is damaged and could not be read (" + strerror(status)
			+ "); it was left unchanged (see \"A damaged settings file\" in the manual)");
	if (stored != nullptr)
		*stored = message;
	return 0;
}


// Opens the store as the settings window does: a store that did not load
// gets the first-run defaults before anything else.
void
prepare(Prefs& prefs)
{
	if (prefs.status != B_OK)
		SettingsLayout::WriteFirstRunDefaults(prefs);
}


int
list_hosts(const BPath& path)
{
	// Read as the store reads it, but without a store: listing writes
	// nothing.
	bool exists = false;
	BMessage stored;
	if (int failed = check_settings_file(path, &exists, &stored))
		return failed;
	std::printf("POS\tHOSTNAME\tDOMAIN\tGROUP\tPROXY\tNAT\n");
	const int32 count = SettingsLayout::CountHosts(stored);
	for (int32 i = 0; i < count; i++) {
		const StoredHost host = SettingsLayout::ReadHost(stored, i);
		std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", int(i + 1), printable(host.hostname).c_str(),
			printable(host.domain).c_str(), printable(host.group).c_str(),
			host.proxy ? "yes" : "no", host.nat ? "yes" : "no");
	}
	return 0;
}


// The file as it is now on disk, for checking that a save took place: the
// store reports no failed save.
bool
reread(const BPath& path, BMessage* stored)
{
	bool exists = false;
	return check_settings_file(path, &exists, stored) == 0 && exists;
}


int32
stored_host_count(const BPath& path)
{
	BMessage stored;
	return reread(path, &stored) ? SettingsLayout::CountHosts(stored) : -1;
}


int
add_host(const BPath& path, int argc, char** argv)
{
	StoredHost host;
	bool haveLogin = false;
	std::optional<std::string> passwordFile;
	bool passwordStdin = false;

	for (int i = 0; i < argc; i++) {
		std::string option = argv[i];
		std::optional<std::string> inlineValue;
		const size_t equals = option.find('=');
		if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
			inlineValue = option.substr(equals + 1);
			option.resize(equals);
		}
		auto value = [&](std::string* out) {
			if (inlineValue) {
				*out = *inlineValue;
				return true;
			}
			if (i + 1 >= argc)
				return false;
			*out = argv[++i];
			return true;
		};
		std::string text;
		if (option == "--proxy" && !inlineValue) {
			host.proxy = true;
		} else if (option == "--nat" && !inlineValue) {
			host.nat = true;
		} else if (option == "--password-stdin" && !inlineValue) {
			passwordStdin = true;
		} else if (option == "--password" || option == "-p") {
			return fail(
				"a password is never taken on the command line, where other users "
				"can read it; use --password-file F or --password-stdin");
		} else if (option == "--login" || option == "--hostname" || option == "--domain"
			|| option == "--group" || option == "--password-file") {
			if (!value(&text))
				return fail(option + " needs a value");
			if (option == "--password-file") {
				passwordFile = text;
				continue;
			}
			if (text.size() > kMaxTextLength)
				return fail(
					option + " is longer than " + std::to_string(kMaxTextLength) + " bytes");
			if (option == "--login") {
				host.login = text;
				haveLogin = true;
			} else if (option == "--hostname") {
				host.hostname = text;
			} else if (option == "--domain") {
				host.domain = text;
			} else {
				host.group = text;
			}
		} else {
			std::fprintf(stderr, "zephly-hosts: unknown option \"%s\"\n",
				printable(argv[i]).c_str());
			return usage();
		}
	}
	if (!haveLogin || host.login.empty())
		return fail("add needs --login");
	if (passwordStdin == passwordFile.has_value())
		return fail("add needs exactly one of --password-file F and --password-stdin");

	std::string error;
	std::optional<std::string> password;
	if (passwordStdin) {
		password = read_password(std::cin, "standard input", &error);
	} else {
		std::ifstream file(*passwordFile, std::ios::binary);
		if (!file)
			return fail("cannot read the password file " + printable(*passwordFile));
		password = read_password(file, "the password file", &error);
	}
	if (!password)
		return fail(error);
	host.password = *password;

	bool exists = false;
	BMessage stored;
	if (int failed = check_settings_file(path, &exists, &stored))
		return failed;
	// Tried on a copy first: a host the file refuses is reported before any
	// store is made, so the file is not written at all.
	const status_t refused = SettingsLayout::AppendHost(stored, host);
	if (refused != B_OK)
		return fail(std::string("the host could not be added (") + strerror(refused)
			+ "); the settings file was left unchanged");
	int32 before;
	{
		Prefs prefs;
		prepare(prefs);
		before = SettingsLayout::CountHosts(prefs);
		const status_t status = SettingsLayout::AppendHost(prefs, host);
		if (status != B_OK)
			return fail(std::string("the host could not be added: ") + strerror(status));
	}
	if (stored_host_count(path) != before + 1)
		return fail(std::string("the settings file ") + path.Path() + " could not be written");
	std::printf("added host %d: %s.%s\n", int(before + 1), printable(host.hostname).c_str(),
		printable(host.domain).c_str());
	return 0;
}


int
remove_host(const BPath& path, const char* position)
{
	bool exists = false;
	if (int failed = check_settings_file(path, &exists))
		return failed;
	long number = 0;
	if (!parse_number(position, 1, INT32_MAX, &number))
		return fail(std::string("\"") + printable(position) + "\" is not a host position");
	if (!exists)
		return fail("there is no host " + std::to_string(number));

	int32 before;
	{
		Prefs prefs;
		prepare(prefs);
		before = SettingsLayout::CountHosts(prefs);
		if (number > before)
			return fail("there is no host " + std::to_string(number) + "; there are "
				+ std::to_string(before));
		SettingsLayout::RemoveHost(prefs, int32(number - 1));
	}
	if (stored_host_count(path) != before - 1)
		return fail(std::string("the settings file ") + path.Path() + " could not be written");
	std::printf("removed host %ld\n", number);
	return 0;
}


int
set_delay(const BPath& path, const char* minutes)
{
	long delay = 0;
	if (!parse_number(minutes, kMinUpdateDelay, kMaxUpdateDelay, &delay))
		return fail(std::string("the delay must be a number of minutes from ")
			+ std::to_string(kMinUpdateDelay) + " to " + std::to_string(kMaxUpdateDelay));
	bool exists = false;
	if (int failed = check_settings_file(path, &exists))
		return failed;
	{
		Prefs prefs;
		prepare(prefs);
		prefs.SetInt32(kUpdateDelayKey, int32(delay));
	}
	BMessage check;
	if (!reread(path, &check) || SettingsLayout::ReadUpdateDelay(check) != delay)
		return fail(std::string("the settings file ") + path.Path() + " could not be written");
	std::printf("update delay: %ld minutes\n", delay);
	return 0;
}

}  // namespace


int
main(int argc, char** argv)
{
	if (argc < 2)
		return usage();
	const std::string command = argv[1];
	if (command != "list" && command != "add" && command != "remove" && command != "delay")
		return usage();
	if ((command == "list" && argc != 2)
		|| ((command == "remove" || command == "delay") && argc != 3))
		return usage();

	// The running application keeps its own copy of the hosts and would
	// write it over any change made here.
	if (be_roster->IsRunning(kAppSignature))
		return fail("Zephly Updater is running; quit it first (msgsend "
			+ std::string(kAppSignature) + " _QRQ)");

	BPath path;
	if (settings_file_path(&path) != B_OK)
		return fail("the user settings directory cannot be found (set HOME or XDG_CONFIG_HOME)");

	if (command == "list")
		return list_hosts(path);
	if (command == "add")
		return add_host(path, argc - 2, argv + 2);
	if (command == "remove")
		return remove_host(path, argv[2]);
	return set_delay(path, argv[2]);
}
