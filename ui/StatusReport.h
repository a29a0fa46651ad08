// What `zephly --status` asks the running program and what it prints: one
// entry per listed host, in list order, with its last result. The report
// comes from another process, so it is read field by field and refused
// whole when a type or a count is not as written here.
#ifndef STATUS_REPORT_H
#define STATUS_REPORT_H

#include <ctime>
#include <string>
#include <vector>

#include <Message.h>
#include <SupportDefs.h>

class StatusReport {
public:
	enum {
		// To the application; it replies with kMsgReport.
		kMsgAsk = 'STAT',
		// One value of each field per host, in list order: "name" (string,
		// UpdateHost::Name), "updated" (bool: a result is known), "result"
		// (string: the service's answer or why there was none), "when"
		// (int64, seconds since the epoch), "address" (string: the address
		// found for the request, empty when none was found).
		kMsgReport = 'STRP',
	};

	struct Host {
		std::string name;
		bool updated = false;
		std::string result;
		std::time_t when = 0;
		std::string address;

		bool operator==(const Host& other) const = default;
	};

	static void Add(BMessage& report, const Host& host);
	// B_OK with every host; B_BAD_TYPE for another what-code, B_BAD_DATA
	// when a field is missing, has another type, or counts otherwise.
	static status_t Read(const BMessage& report, std::vector<Host>* hosts);

	// One line for a terminal: "home.example.org: Update Successful!
	// (2027-01-02 18:45:10 +0100, address 192.0.2.10)", the time local, or
	// "home.example.org: not updated yet". The texts can neither steer the
	// terminal nor break the line (PrintableText).
	static std::string Line(const Host& host);
};

#endif
