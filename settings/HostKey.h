// The seven host keys of the settings file, each with everything that
// follows from it: its name and type in the file, the field of StoredHost
// that carries its value, and how zephly-hosts takes it as an option, shows
// it in its help and lists it. Whatever walks the host keys walks
// kHostKeyTable; the host record's accessors for each key follow it in
// ui/HostRecordField.h, since this layer does not know the record. A new key
// is a row here, its field in StoredHost and UpdateHost (and its accessors
// there), and its control in the host editor.
#ifndef HOST_KEY_H
#define HOST_KEY_H

#include <iterator>
#include <string>

#include <SupportDefs.h>
#include <TypeConstants.h>

#include "StoredHost.h"

// The host keys, one value per host.
inline constexpr char kLoginKey[] = "login";
inline constexpr char kPasswordKey[] = "password";
inline constexpr char kHostnameKey[] = "hostname";
inline constexpr char kDomainKey[] = "domain";
inline constexpr char kGroupKey[] = "group";
inline constexpr char kProxyKey[] = "proxy";
inline constexpr char kNatKey[] = "nat";

struct HostKey {
	// What the tool asks of the key when a host is added.
	enum class Role {
		kRequired,  // given, and never empty
		kSecret,    // read from standard input or a file, never shown
		kName,      // a host name and a domain, or a group, name the host
		kOptional,
	};

	// As the file stores it.
	const char* name;
	type_code type;

	// A text key (B_STRING_TYPE) has the first, a switch (B_BOOL_TYPE) the
	// second.
	std::string StoredHost::*storedText = nullptr;
	bool StoredHost::*storedSwitch = nullptr;

	// zephly-hosts: the option of add and edit (a switch also has its
	// "no-" form), the value's placeholder in the help, and the listing's
	// column; none of them for a secret.
	Role role = Role::kOptional;
	const char* option = nullptr;
	const char* placeholder = nullptr;
	const char* column = nullptr;

	constexpr bool IsText() const { return type == B_STRING_TYPE; }
};

// In the order in which every host operation touches the keys and the
// record is filled: five texts, then two switches.
inline constexpr HostKey kHostKeyTable[] = {
	{.name = kLoginKey,
		.type = B_STRING_TYPE,
		.storedText = &StoredHost::login,
		.role = HostKey::Role::kRequired,
		.option = "login",
		.placeholder = "L",
		.column = "LOGIN"},
	{.name = kPasswordKey,
		.type = B_STRING_TYPE,
		.storedText = &StoredHost::password,
		.role = HostKey::Role::kSecret},
	{.name = kHostnameKey,
		.type = B_STRING_TYPE,
		.storedText = &StoredHost::hostname,
		.role = HostKey::Role::kName,
		.option = "hostname",
		.placeholder = "H",
		.column = "HOSTNAME"},
	{.name = kDomainKey,
		.type = B_STRING_TYPE,
		.storedText = &StoredHost::domain,
		.role = HostKey::Role::kName,
		.option = "domain",
		.placeholder = "D",
		.column = "DOMAIN"},
	{.name = kGroupKey,
		.type = B_STRING_TYPE,
		.storedText = &StoredHost::group,
		.role = HostKey::Role::kName,
		.option = "group",
		.placeholder = "G",
		.column = "GROUP"},
	{.name = kProxyKey,
		.type = B_BOOL_TYPE,
		.storedSwitch = &StoredHost::proxy,
		.option = "proxy",
		.column = "PROXY"},
	{.name = kNatKey,
		.type = B_BOOL_TYPE,
		.storedSwitch = &StoredHost::nat,
		.option = "nat",
		.column = "NAT"},
};

inline constexpr int32 kHostKeyCount = int32(std::size(kHostKeyTable));

#endif
