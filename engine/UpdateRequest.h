// The two request texts of an update: the address echo and the update itself.
#ifndef UPDATE_REQUEST_H
#define UPDATE_REQUEST_H

#include <string>

// Build-time constants of the service the client talks to.
extern const char ServerName[];
extern const char OS[];
extern const char Version[];

class UpdateRequest {
public:
	// Every byte but letters, digits, "-", ".", "_" and "~" becomes "%XX"
	// with upper-case hexadecimal digits. A null value encodes as "".
	static std::string PercentEncode(const char* value);

	static std::string Echo();
	// Names the group when group is not empty, else hostname "." domain.
	static std::string Update(const char* login, const char* password, const char* hostname,
		const char* domain, const char* group, const char* address);
};

#endif
