// Writes the settings file that the start-up measurement uses: the first-run
// defaults and two hosts, the second behind NAT, into the user settings
// directory ($XDG_CONFIG_HOME). Logins and passwords match
// benchmarks/startup.sh's service accounts.
#include <cstdio>

#include "Prefs.h"
#include "SettingsLayout.h"

int
main()
{
	StoredHost local;
	local.login = "local@example.com";
	local.password = "pw-home";
	local.hostname = "home";
	local.domain = "example.org";
	StoredHost gateway = local;
	gateway.login = "nat@example.com";
	gateway.password = "pw-office";
	gateway.hostname = "office";
	gateway.nat = true;

	Prefs prefs;
	SettingsLayout::WriteFirstRunDefaults(prefs);
	if (SettingsLayout::AppendHost(prefs, local) != B_OK
		|| SettingsLayout::AppendHost(prefs, gateway) != B_OK) {
		std::fprintf(stderr, "two_host_settings: cannot build the settings\n");
		return 1;
	}
	return 0;
}
