// zephly-hosts: lists and changes the hosts and the update delay in the
// settings file, through the same store and layout code as the settings
// window. Listing only reads, also while Zephly Updater runs; a change is
// refused then, since the program would write its own copy over it.
//
// Passwords are read from a file or standard input, never taken from the
// command line (where every user of the machine could read them), and are
// never printed.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>

#include "AppIdentity.h"
#include "HostKey.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "SettingsLayout.h"
#include "StoredHost.h"
#include "ToolCommandLine.h"
#include "UpdateHost.h"

namespace {

// A host record's texts hold at most this many bytes before their NUL.
constexpr size_t kMaxTextLength = UpdateHost::kTextSize - 1;

// The help's lines stay within this many columns; a longer line goes on
// under the command's options.
constexpr size_t kHelpWidth = 80;
constexpr char kHelpIndent[] = "                        ";

// Where the secret key's value is read from.
constexpr char kPasswordSources[] = "--password-stdin | --password-file F";


// How the help shows a host key's option: as needed, as optional, or (for
// a switch) as optional both ways.
enum class Shown { kNeeded, kOptional, kEitherWay };


std::string
option_piece(const HostKey& key, Shown shown)
{
	std::string piece = std::string("--") + key.option;
	if (key.IsText())
		piece += std::string(" ") + key.placeholder;
	else if (shown == Shown::kEitherWay)
		piece += std::string(" | --no-") + key.option;
	return shown == Shown::kNeeded ? piece : "[" + piece + "]";
}


const HostKey&
host_key(const char* name)
{
	for (const HostKey& key : kHostKeyTable) {
		if (std::strcmp(key.name, name) == 0)
			return key;
	}
	// Only the names of the table are asked for.
	std::abort();
}


// One usage line, "       zephly-hosts COMMAND" and its pieces, wrapped
// between pieces.
std::string
usage_line(const std::string& command, const std::vector<std::string>& pieces)
{
	std::string text;
	std::string line = "       zephly-hosts " + command;
	for (const std::string& piece : pieces) {
		if (line.size() + 1 + piece.size() > kHelpWidth) {
			text += line + "\n";
			line = kHelpIndent + piece;
		} else {
			line += " " + piece;
		}
	}
	return text + line + "\n";
}


// The usage lines of add and edit follow from the host keys: add names the
// required keys, how the host is named and the optional keys (a switch
// only as it is turned on); edit takes every key's option, a switch both
// ways.
std::string
usage_text()
{
	std::vector<std::string> add;
	std::vector<std::string> edit = {"N"};
	for (const HostKey& key : kHostKeyTable) {
		switch (key.role) {
			case HostKey::Role::kRequired:
				add.push_back(option_piece(key, Shown::kNeeded));
				break;
			case HostKey::Role::kSecret:
				add.push_back(std::string("(") + kPasswordSources + ")");
				// Last on edit's lines.
				continue;
			case HostKey::Role::kName:
				// A host is named by its host name and domain, or by its
				// group: the rule of host_is_complete.
				if (&key == &host_key(kHostnameKey))
					add.push_back("(" + option_piece(key, Shown::kNeeded) + " "
						+ option_piece(host_key(kDomainKey), Shown::kNeeded) + " | "
						+ option_piece(host_key(kGroupKey), Shown::kNeeded) + ")");
				break;
			case HostKey::Role::kOptional:
				add.push_back(option_piece(key, Shown::kOptional));
				break;
		}
		edit.push_back(option_piece(key, Shown::kEitherWay));
	}
	edit.push_back(std::string("[") + kPasswordSources + "]");
	return "usage: zephly-hosts list\n" + usage_line("add", add) + usage_line("edit", edit)
		+ "       zephly-hosts remove N\n"
		  "       zephly-hosts delay MINUTES\n"
		  "Lists and changes the hosts and the update delay that Zephly Updater keeps in\n"
		  "its settings file. N is a host's position as list shows it, from 1; MINUTES\n"
		  "is from 1 to 2800. A host has a host name and a domain, or a group (which is\n"
		  "then updated instead). Passwords are read from standard input or a file,\n"
		  "never from the command line. Changes are refused while Zephly Updater runs.\n";
}


const std::string kUsage = usage_text();
const ToolCommandLine kCommandLine("zephly-hosts", kUsage.c_str());


int
fail(const std::string& text)
{
	return kCommandLine.Failure(text);
}


int
usage_error(const std::string& text)
{
	return kCommandLine.UsageError(text);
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


// Reads at most one byte past the limit, so that a longer password is
// refused instead of being cut short; false on a read error.
bool
read_limited(std::istream& input, std::string* text)
{
	char buffer[512];
	while (text->size() <= kMaxTextLength + 2 && input.read(buffer, sizeof(buffer)).gcount() > 0)
		text->append(buffer, size_t(input.gcount()));
	return !input.bad();
}


bool
read_limited(int fd, std::string* text)
{
	char buffer[512];
	while (text->size() <= kMaxTextLength + 2) {
		const ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			return false;
		if (got == 0)
			break;
		text->append(buffer, size_t(got));
	}
	return true;
}


std::optional<std::string>
check_password(std::string text, const char* source, std::string* error)
{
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


// How a host is named in messages: by its group when it has one, as the
// update request names it, else by host name and domain.
std::string
host_name(const StoredHost& host)
{
	if (!host.group.empty())
		return "group " + PrintableText::Line(host.group);
	return PrintableText::Line(host.hostname) + "." + PrintableText::Line(host.domain);
}


bool
host_is_complete(const StoredHost& host)
{
	return !host.group.empty() || (!host.hostname.empty() && !host.domain.empty());
}


std::string
minutes(long count)
{
	return std::to_string(count) + (count == 1 ? " minute" : " minutes");
}


// What the options of add and edit ask for, by host key; unset fields stay
// as they are.
struct HostChange {
	std::array<std::optional<std::string>, kHostKeyCount> texts;
	std::array<std::optional<bool>, kHostKeyCount> switches;
	std::optional<std::string> passwordFile;
	bool passwordStdin = false;

	bool HasPassword() const { return passwordStdin || passwordFile.has_value(); }

	void ApplyTo(StoredHost* host) const
	{
		for (int32 key = 0; key < kHostKeyCount; key++) {
			const HostKey& hostKey = kHostKeyTable[key];
			if (hostKey.IsText())
				host->*hostKey.storedText = texts[key].value_or(host->*hostKey.storedText);
			else
				host->*hostKey.storedSwitch = switches[key].value_or(host->*hostKey.storedSwitch);
		}
	}

	bool IsEmpty() const
	{
		for (int32 key = 0; key < kHostKeyCount; key++) {
			if (texts[key] || switches[key])
				return false;
		}
		return !HasPassword();
	}
};


// What getopt_long returns for each long option; of these only -h is also a
// short option. A host key's option returns kKeyOption plus its index in
// kHostKeyTable, the "no-" form of a switch kNoKeyOption plus it.
enum HostOption {
	kPasswordStdinOption = 's',
	kPasswordFileOption = 'f',
	kPasswordOption = 'w',
	kHelpOption = 'h',
	kKeyOption = 0x100,
	kNoKeyOption = 0x200,
};


// The options of add and edit: the host keys' in the order of the table,
// the password's sources where the password's key is.
std::vector<option>
host_options()
{
	// The "no-" names must live as long as the options.
	static std::array<std::string, kHostKeyCount> negated;
	std::vector<option> options;
	for (int32 key = 0; key < kHostKeyCount; key++) {
		const HostKey& hostKey = kHostKeyTable[key];
		if (hostKey.role == HostKey::Role::kSecret) {
			options.push_back({"password-stdin", no_argument, nullptr, kPasswordStdinOption});
			options.push_back({"password-file", required_argument, nullptr, kPasswordFileOption});
			continue;
		}
		if (hostKey.IsText()) {
			options.push_back({hostKey.option, required_argument, nullptr, kKeyOption + key});
			continue;
		}
		negated[key] = std::string("no-") + hostKey.option;
		options.push_back({hostKey.option, no_argument, nullptr, kKeyOption + key});
		options.push_back({negated[key].c_str(), no_argument, nullptr, kNoKeyOption + key});
	}
	// Known only to be refused with the reason.
	options.push_back({"password", optional_argument, nullptr, kPasswordOption});
	options.push_back({"help", no_argument, nullptr, kHelpOption});
	options.push_back({nullptr, 0, nullptr, 0});
	return options;
}


// Records one host key's option; a usage error's status, or kContinue.
int
take_key_option(int result, const char* value, HostChange* change)
{
	const bool negated = result >= kNoKeyOption;
	const int32 key = result - (negated ? kNoKeyOption : kKeyOption);
	const HostKey& hostKey = kHostKeyTable[key];
	if (hostKey.IsText()) {
		const std::string text = value;
		if (text.size() > kMaxTextLength)
			return usage_error(std::string("--") + hostKey.option + " is longer than "
				+ std::to_string(kMaxTextLength) + " bytes");
		change->texts[key] = text;
		return ToolCommandLine::kContinue;
	}
	if (change->switches[key].has_value())
		return usage_error(std::string("--") + hostKey.option + " and --no-" + hostKey.option
			+ " are given more than once");
	change->switches[key] = !negated;
	return ToolCommandLine::kContinue;
}


// Parses the options of add or edit (argv[0] is the command). Returns
// kContinue with the operands from optind on, or the exit status.
int
parse_host_options(int argc, char** argv, bool editing, HostChange* change)
{
	static const std::vector<option> kOptions = host_options();
	opterr = 0;
	optind = 0;
	int result;
	while ((result = getopt_long(argc, argv, ":h", kOptions.data(), nullptr)) != -1) {
		switch (result) {
			case kHelpOption:
				return kCommandLine.Help();
			case kPasswordFileOption:
				change->passwordFile = optarg;
				break;
			case kPasswordStdinOption:
				change->passwordStdin = true;
				break;
			case kPasswordOption:
				return usage_error(
					"a password is never taken on the command line, where other users "
					"can read it; use --password-file F or --password-stdin");
			default:
				if (result < kKeyOption)
					return kCommandLine.OptionError(result, argv);
				if (int taken = take_key_option(result, optarg, change);
					taken != ToolCommandLine::kContinue)
					return taken;
				break;
		}
	}
	if (change->passwordStdin && change->passwordFile)
		return usage_error("--password-file and --password-stdin cannot both be given");
	for (int32 key = 0; key < kHostKeyCount; key++) {
		const HostKey& hostKey = kHostKeyTable[key];
		if (hostKey.role != HostKey::Role::kRequired)
			continue;
		const std::optional<std::string>& given = change->texts[key];
		if (!editing && (!given || given->empty()))
			return usage_error(std::string("add needs --") + hostKey.option);
		if (editing && given && given->empty())
			return usage_error(std::string("the ") + hostKey.name + " cannot be empty");
	}
	if (!editing) {
		if (!change->HasPassword())
			return usage_error("add needs --password-file F or --password-stdin");
		if (argc - optind != 0)
			return usage_error("add takes no operands");
	} else {
		if (argc - optind != 1)
			return usage_error("edit needs the position N of one host");
		if (change->IsEmpty())
			return usage_error("edit needs at least one change");
	}
	return ToolCommandLine::kContinue;
}


// The password file must be a regular file: a FIFO without a writer, or a
// device, would keep the tool waiting for ever. Opened without waiting, so
// that the check comes before any read.
int
read_password_file(const std::string& name, std::string* text)
{
	const std::string shown = printable(name);
	const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
	if (fd < 0)
		return fail("cannot read the password file " + shown + ": " + std::strerror(errno));
	struct stat info;
	int failed = 0;
	if (fstat(fd, &info) != 0)
		failed = fail("cannot read the password file " + shown + ": " + std::strerror(errno));
	else if (!S_ISREG(info.st_mode))
		failed = fail("the password file " + shown
			+ " is not a regular file; give a file, or the password on standard input with"
			  " --password-stdin");
	else if (!read_limited(fd, text))
		failed = fail("could not read the password from the password file " + shown + ": "
			+ std::strerror(errno));
	close(fd);
	return failed;
}


// The password the change asks for, read from its source.
int
read_new_password(const HostChange& change, std::string* password)
{
	std::string text;
	const char* source = "standard input";
	if (change.passwordStdin) {
		if (!read_limited(std::cin, &text))
			return fail("could not read the password from standard input");
	} else {
		source = "the password file";
		if (int failed = read_password_file(*change.passwordFile, &text))
			return failed;
	}
	std::string error;
	const std::optional<std::string> read = check_password(text, source, &error);
	if (!read)
		return fail(error);
	*password = *read;
	return 0;
}


status_t
settings_file_path(BPath* path)
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, path, false);
	if (status == B_OK)
		status = path->Append(kSettingsFileName);
	return status;
}


// What an out-of-step file holds, for the messages that refuse it.
std::string
out_of_step(const BPath& path, const BMessage& stored)
{
	const int32 whole = SettingsLayout::CountHosts(stored);
	const int32 named = SettingsLayout::CountHostEntries(stored);
	return std::string("the settings file ") + path.Path()
		+ " is out of step: its host keys do not hold one value each for every host, so "
		+ (whole == 0 ? "none of its " + std::to_string(named) + " hosts is whole"
					  : "only the first " + std::to_string(whole) + " of its "
					+ std::to_string(named) + " hosts are whole");
}


constexpr char kSeeDamagedFile[] =
	"; it was left unchanged (see \"A damaged settings file\" in the manual)";


// The store always writes the whole file when it ends, so the file is checked
// first: a file that exists but cannot be read as settings is left exactly
// as it is, rather than written over (the application would keep a copy of
// it first; here nothing is written at all). So is a file whose host keys
// are out of step, where a change would pair values of different hosts;
// listing alone reads it (list_hosts shows its whole hosts).
int
check_settings_file(const BPath& path, bool* exists, BMessage* stored = nullptr,
	bool forWriting = true)
{
	// Only a file that is not there is no file: a folder that cannot be
	// searched hides one, and "no hosts" would be a failure told as success.
	struct stat info;
	*exists = lstat(path.Path(), &info) == 0;
	if (!*exists && errno != ENOENT)
		return fail(std::string("cannot look for the settings file ") + path.Path() + ": "
			+ std::strerror(errno));
	if (!*exists)
		return 0;
	// Listing needs no write access, so that a read-only file lists too.
	BFile file(path.Path(), forWriting ? B_READ_WRITE : B_READ_ONLY);
	const status_t opened = file.InitCheck();
	if (opened == B_BAD_TYPE || opened == B_IS_A_DIRECTORY)
		return fail(std::string("the settings file ") + path.Path()
			+ " is not a regular file; it was left unchanged");
	if (opened != B_OK)
		return fail(std::string("cannot open ") + path.Path()
			+ (forWriting ? " for reading and writing: " : " for reading: ") + strerror(opened));
	BMessage message;
	const status_t status = message.Unflatten(&file);
	if (status != B_OK)
		return fail(std::string("the settings file ") + path.Path()
			+ " is damaged and could not be read (" + strerror(status) + ")" + kSeeDamagedFile);
	if (forWriting && SettingsLayout::CheckHostKeys(message) != B_OK)
		return fail(out_of_step(path, message) + kSeeDamagedFile);
	if (stored != nullptr)
		*stored = message;
	return 0;
}


// A change is made only in a settings folder of this user's: in another
// user's (root pointed at the system service's, say) the new file would be
// this user's, unreadable to the program that owns the folder, and whether
// that user's instance runs cannot be seen from here. A folder not made yet
// is made as this user's.
int
check_settings_owner(const BPath& path)
{
	BPath folder;
	if (path.GetParent(&folder) != B_OK)
		return fail(std::string("the folder of ") + path.Path() + " cannot be found");
	struct stat info;
	if (::stat(folder.Path(), &info) != 0) {
		if (errno == ENOENT)
			return 0;
		return fail(std::string("cannot read the settings folder ") + folder.Path() + ": "
			+ std::strerror(errno));
	}
	if (info.st_uid == ::geteuid())
		return 0;
	return fail(std::string("the settings folder ") + folder.Path()
		+ " belongs to another user; change it as that user (for the system service, see "
		  "\"SYSTEM SERVICE\" in zephly-hosts(1))");
}


// Opens the store as the settings window does: a store that did not load
// gets the first-run defaults before anything else.
void
prepare(Prefs& prefs)
{
	if (prefs.status != B_OK)
		SettingsLayout::WriteFirstRunDefaults(prefs);
}


// One row of the listing: the position, then each listed key's value, a
// text as one line, a switch as "yes" or "no".
std::string
listed_host(int32 position, const StoredHost& host)
{
	std::string row = std::to_string(position);
	for (const HostKey& key : kHostKeyTable) {
		if (key.column == nullptr)
			continue;
		row += '\t';
		row += key.IsText() ? PrintableText::Line(host.*key.storedText)
							: std::string(host.*key.storedSwitch ? "yes" : "no");
	}
	return row;
}


int
list_hosts(const BPath& path)
{
	// Read as the store reads it, but without a store: listing writes
	// nothing and needs no write access.
	bool exists = false;
	BMessage stored;
	if (int failed = check_settings_file(path, &exists, &stored, false))
		return failed;
	const int32 delay = exists ? SettingsLayout::ReadUpdateDelay(stored) : 0;
	if (delay > 0)
		std::printf("update delay: %s\n", minutes(delay).c_str());
	else
		std::printf("update delay: %s (the default)\n", minutes(kFirstRunDelay).c_str());
	std::string heading = "POS";
	for (const HostKey& key : kHostKeyTable) {
		if (key.column != nullptr)
			heading += std::string("\t") + key.column;
	}
	std::printf("%s\n", heading.c_str());
	const int32 count = SettingsLayout::CountHosts(stored);
	for (int32 i = 0; i < count; i++)
		std::printf("%s\n", listed_host(i + 1, SettingsLayout::ReadHost(stored, i)).c_str());
	// The whole hosts are what the program would keep; the file is still
	// not as it should be.
	if (SettingsLayout::CheckHostKeys(stored) != B_OK) {
		std::fflush(stdout);
		return fail(out_of_step(path, stored) + ", and only those are listed" + kSeeDamagedFile);
	}
	return 0;
}


// The file as it is now on disk, for checking that a save took place: the
// store reports no failed save.
bool
reread(const BPath& path, BMessage* stored)
{
	bool exists = false;
	return check_settings_file(path, &exists, stored, false) == 0 && exists;
}


int32
stored_host_count(const BPath& path)
{
	BMessage stored;
	return reread(path, &stored) ? SettingsLayout::CountHosts(stored) : -1;
}


int
not_written(const BPath& path)
{
	return fail(std::string("the settings file ") + path.Path() + " could not be written");
}


int
add_host(const BPath& path, const HostChange& change)
{
	StoredHost host;
	change.ApplyTo(&host);
	if (!host_is_complete(host))
		return usage_error("a host needs --hostname and --domain, or --group");
	if (int failed = read_new_password(change, &host.password))
		return failed;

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
		return not_written(path);
	std::printf("added host %d: %s\n", int(before + 1), host_name(host).c_str());
	return 0;
}


// Reads a host position; a usage error unless it is a number from 1.
bool
parse_position(const char* text, long* number)
{
	return parse_number(text, 1, INT32_MAX, number);
}


int
not_a_position(const char* text)
{
	return usage_error(std::string("\"") + printable(text) + "\" is not a host position");
}


int
no_such_host(long number, int32 count)
{
	return fail("there is no host " + std::to_string(number) + "; there "
		+ (count == 1 ? "is 1" : "are " + std::to_string(count)));
}


int
edit_host(const BPath& path, const char* position, const HostChange& change)
{
	long number = 0;
	if (!parse_position(position, &number))
		return not_a_position(position);
	bool exists = false;
	BMessage stored;
	if (int failed = check_settings_file(path, &exists, &stored))
		return failed;
	const int32 count = exists ? SettingsLayout::CountHosts(stored) : 0;
	if (number > count)
		return no_such_host(number, count);

	StoredHost host = SettingsLayout::ReadHost(stored, int32(number - 1));
	change.ApplyTo(&host);
	if (!host_is_complete(host))
		return usage_error("host " + std::to_string(number)
			+ " would have neither a host name and a domain nor a group");
	if (change.HasPassword()) {
		if (int failed = read_new_password(change, &host.password))
			return failed;
	}
	// Tried on the copy first, as add does: a change the file refuses is
	// reported before any store is made.
	const status_t refused = SettingsLayout::ReplaceHost(stored, int32(number - 1), host);
	if (refused != B_OK)
		return fail(std::string("the host could not be changed (") + strerror(refused)
			+ "); the settings file was left unchanged");

	{
		Prefs prefs;
		prepare(prefs);
		if (SettingsLayout::CountHosts(prefs) != count)
			return fail("the settings file changed while it was read; nothing was changed");
		const status_t status = SettingsLayout::ReplaceHost(prefs, int32(number - 1), host);
		if (status != B_OK)
			return fail(std::string("the host could not be changed: ") + strerror(status));
	}
	BMessage check;
	if (!reread(path, &check) || SettingsLayout::ReadHost(check, int32(number - 1)) != host)
		return not_written(path);
	std::printf("changed host %ld: %s\n", number, host_name(host).c_str());
	return 0;
}


int
remove_host(const BPath& path, const char* position)
{
	long number = 0;
	if (!parse_position(position, &number))
		return not_a_position(position);
	bool exists = false;
	if (int failed = check_settings_file(path, &exists))
		return failed;
	if (!exists)
		return no_such_host(number, 0);

	int32 before;
	{
		Prefs prefs;
		prepare(prefs);
		before = SettingsLayout::CountHosts(prefs);
		if (number > before)
			return no_such_host(number, before);
		SettingsLayout::RemoveHost(prefs, int32(number - 1));
	}
	if (stored_host_count(path) != before - 1)
		return not_written(path);
	std::printf("removed host %ld\n", number);
	return 0;
}


int
set_delay(const BPath& path, const char* text)
{
	long delay = 0;
	if (!parse_number(text, kMinUpdateDelay, kMaxUpdateDelay, &delay))
		return usage_error(std::string("the delay must be a number of minutes from ")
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
		return not_written(path);
	std::printf("update delay: %s\n", minutes(delay).c_str());
	return 0;
}


// Parses the options of a command without options of its own (argv[0] is
// the command): only --help. Returns kContinue or the exit status.
int
parse_plain_command(int argc, char** argv, int operands)
{
	static const option kOptions[] = {
		{"help", no_argument, nullptr, kHelpOption},
		{nullptr, 0, nullptr, 0},
	};
	opterr = 0;
	optind = 0;
	// Options end at the first operand: "remove -1" is a bad position.
	int result;
	while ((result = getopt_long(argc, argv, "+:h", kOptions, nullptr)) != -1) {
		if (result == kHelpOption)
			return kCommandLine.Help();
		return kCommandLine.OptionError(result, argv);
	}
	if (argc - optind != operands)
		return usage_error(
			std::string(argv[0]) + (operands == 0 ? " takes no operands" : " needs one operand"));
	return ToolCommandLine::kContinue;
}

}  // namespace


int
main(int argc, char** argv)
{
	// A save that passes a file-size limit (ulimit -f) then fails as a write
	// and is reported, and the old file stays; the signal would end the tool
	// with no word.
	if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
		std::perror("zephly-hosts: ignoring SIGXFSZ");
	const int parsed = kCommandLine.ParseStandardOptions(argc, argv);
	if (parsed != ToolCommandLine::kContinue)
		return parsed;
	if (optind >= argc)
		return usage_error("a command is needed: list, add, edit, remove or delay");
	const std::string command = argv[optind];
	const int commandArgc = argc - optind;
	char** commandArgv = argv + optind;

	HostChange change;
	int checked;
	if (command == "list")
		checked = parse_plain_command(commandArgc, commandArgv, 0);
	else if (command == "remove" || command == "delay")
		checked = parse_plain_command(commandArgc, commandArgv, 1);
	else if (command == "add" || command == "edit")
		checked = parse_host_options(commandArgc, commandArgv, command == "edit", &change);
	else
		return usage_error("unknown command \"" + printable(command) + "\"");
	if (checked != ToolCommandLine::kContinue)
		return checked;
	const char* operand = optind < commandArgc ? commandArgv[optind] : nullptr;

	BPath path;
	if (settings_file_path(&path) != B_OK)
		return fail("the user settings directory cannot be found (set HOME or XDG_CONFIG_HOME)");
	if (command == "list")
		return list_hosts(path);

	if (int refused = check_settings_owner(path))
		return refused;

	// The running application keeps its own copy of the hosts and would
	// write it over any change made here.
	if (be_roster->IsRunning(kAppSignature))
		return fail("Zephly Updater is running; quit it first (zephly-msgsend "
			+ std::string(kAppSignature) + " _QRQ)");

	if (command == "add")
		return add_host(path, change);
	if (command == "edit")
		return edit_host(path, operand, change);
	if (command == "remove")
		return remove_host(path, operand);
	return set_delay(path, operand);
}
