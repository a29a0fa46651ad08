// One host as the settings file holds it: the five texts and two switches at
// the same index of the seven host keys.
#ifndef STORED_HOST_H
#define STORED_HOST_H

#include <string>

struct StoredHost {
	std::string login;
	std::string password;
	std::string hostname;
	std::string domain;
	std::string group;
	bool proxy = false;
	bool nat = false;

	bool operator==(const StoredHost&) const = default;
};

#endif
