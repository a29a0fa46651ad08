// Writes a settings file of N hosts without NAT (host1 ... hostN, logins
// user1@example.com ..., passwords pw-1 ...) into the user settings
// directory ($XDG_CONFIG_HOME), for benchmarks/side_by_side.sh.
// usage: many_host_settings N
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Prefs.h"
#include "SettingsLayout.h"

int
main(int argc, char** argv)
{
	long count = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
	if (count < 1 || count > 100000) {
		std::fprintf(stderr, "usage: many_host_settings N (1 to 100000)\n");
		return 2;
	}
	Prefs prefs;
	SettingsLayout::WriteFirstRunDefaults(prefs);
	for (long index = 1; index <= count; index++) {
		StoredHost host;
		host.login = "user" + std::to_string(index) + "@example.com";
		host.password = "pw-" + std::to_string(index);
		host.hostname = "host" + std::to_string(index);
		host.domain = "example.org";
		if (SettingsLayout::AppendHost(prefs, host) != B_OK) {
			std::fprintf(stderr, "many_host_settings: cannot build the settings\n");
			return 1;
		}
	}
	return 0;
}
