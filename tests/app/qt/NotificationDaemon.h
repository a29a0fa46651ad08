// A private session bus for a test, with no service that the bus could start
// on demand, and on it, when asked for, a real notification daemon (dunst)
// that records every notification it receives as one line
// "application|title|content|urgency", as it received them. The daemon reads
// a notification's body as plain text unless bodyMarkup (then it says so in
// its capabilities, "body-markup"). DBUS_SESSION_BUS_ADDRESS names the bus
// while the object lives.
#ifndef NOTIFICATION_DAEMON_H
#define NOTIFICATION_DAEMON_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Eventually.h"
#include "ScopedEnv.h"
#include "TempDirectory.h"

class NotificationDaemon {
public:
	explicit NotificationDaemon(bool withDaemon, bool bodyMarkup = false) :
		fDirectory("zephly-bus"),
		fBodyMarkup(bodyMarkup)
	{
		if (!fDirectory.Made()) {
			fError = "mkdtemp failed";
			return;
		}
		for (const char* tool : {kBusDaemon, kBusSend, withDaemon ? kDunst : kBusDaemon}) {
			if (!std::filesystem::exists(tool)) {
				fError = std::string(tool) + " is not installed";
				fMissing = true;
				return;
			}
		}
		if (!StartBus() || (withDaemon && !StartDunst()))
			return;
		fReady = true;
	}

	bool Ready() const { return fReady; }
	// A tool is not installed (the test then skips).
	bool Missing() const { return fMissing; }
	const std::string& Error() const { return fError; }

	// What the daemon recorded, oldest first.
	std::vector<std::string> Lines() const
	{
		std::vector<std::string> lines;
		std::ifstream log(LogPath());
		for (std::string line; std::getline(log, line);)
			lines.push_back(line);
		return lines;
	}

	bool WaitForLines(size_t count) const
	{
		return eventually([&] { return Lines().size() >= count; });
	}

private:
	// Where Debian puts them (packages dbus-daemon, dbus-bin and dunst).
	static constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";
	static constexpr const char* kBusSend = "/usr/bin/dbus-send";
	static constexpr const char* kDunst = "/usr/bin/dunst";

	std::string LogPath() const { return fDirectory.Path() + "/notifications"; }

	bool Write(const std::string& name, const std::string& text)
	{
		std::ofstream file(fDirectory.Path() + "/" + name);
		file << text;
		return static_cast<bool>(file);
	}

	bool StartBus()
	{
		// No <servicedir>: nothing is started on demand, so the daemon
		// started here is the only one that can answer.
		std::string config = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
							 "Configuration 1.0//EN\"\n \"http://www.freedesktop.org/standards/"
							 "dbus/1.0/busconfig.dtd\">\n<busconfig>\n  <type>session</type>\n"
							 "  <listen>unix:dir="
			+ fDirectory.Path()
			+ "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
			  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
			  "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n"
			  "</busconfig>\n";
		if (!Write("bus.conf", config)) {
			fError = "cannot write the bus configuration";
			return false;
		}
		if (!fBus.Start(kBusDaemon,
				{"--config-file=" + fDirectory.Path() + "/bus.conf", "--nofork",
					"--print-address=1"})
			|| !fBus.WaitForOutput("\n")) {
			fError = "dbus-daemon did not start: " + fBus.Errors();
			return false;
		}
		std::string address = fBus.Output().substr(0, fBus.Output().find('\n'));
		fAddress.emplace("DBUS_SESSION_BUS_ADDRESS", address.c_str());
		return true;
	}

	bool StartDunst()
	{
		std::string script = fDirectory.Path() + "/record";
		if (!Write("record",
				"#!/bin/sh\nprintf '%s|%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" \"$5\" >> '" + LogPath()
					+ "'\n")
			|| !Write("dunstrc",
				std::string("[global]\n    stack_duplicates = false\n")
					+ (fBodyMarkup ? "    markup = full\n" : "    markup = no\n")
					+ "[record]\n"
					  "    summary = \"*\"\n    script = "
					+ script + "\n")
			|| std::system(("chmod +x '" + script + "'").c_str()) != 0) {
			fError = "cannot write dunst's configuration";
			return false;
		}
		if (!fDunst.Start(kDunst, {"-config", fDirectory.Path() + "/dunstrc"})) {
			fError = "dunst did not start";
			return false;
		}
		if (!eventually([] { return NameHasOwner(); })) {
			fError = "dunst took no name on the bus: " + fDunst.Errors();
			return false;
		}
		return true;
	}

	static bool NameHasOwner()
	{
		ChildProcess ask;
		if (!ask.Start(kBusSend,
				{"--session", "--print-reply", "--dest=org.freedesktop.DBus",
					"/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
					"string:org.freedesktop.Notifications"}))
			return false;
		return ask.Wait() == 0 && ask.Output().find("boolean true") != std::string::npos;
	}

	TempDirectory fDirectory;
	bool fBodyMarkup;
	ChildProcess fBus;
	ChildProcess fDunst;
	std::optional<ScopedEnv> fAddress;
	bool fReady = false;
	bool fMissing = false;
	std::string fError;
};

#endif
