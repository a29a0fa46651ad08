// What `zephly --status` is told and prints: the report read back field by
// field, refused whole when another process sent it otherwise, and each
// host's line for a terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <Message.h>

#include "HostileNames.h"
#include "ScopedEnv.h"
#include "StatusReport.h"

namespace {

// 2027-01-02 18:45:10 UTC.
const std::time_t kAt = 1798915510;

const StatusReport::Host kHeld{"home.example.org", true, "Update Successful!", kAt, "192.0.2.10"};
// Two records of one name each get their own entry.
const StatusReport::Host kRefused{"home.example.org", true, "Bad Password.", kAt, "192.0.2.10"};
const StatusReport::Host kGroup{"group family", true, "Group Update Successful!", kAt,
	"203.0.113.7"};
const StatusReport::Host kWaiting{"office.example.org", false, "", 0, ""};

BMessage
ReportOf(const std::vector<StatusReport::Host>& hosts)
{
	BMessage report(StatusReport::kMsgReport);
	for (const StatusReport::Host& host : hosts)
		StatusReport::Add(report, host);
	return report;
}

// Replaces the field of a two-host report with two values of another type:
// no field of a report holds an int32 (the times are int64).
std::function<void(BMessage&)>
Retyped(const char* field)
{
	return [field](BMessage& report) {
		report.RemoveName(field);
		report.AddInt32(field, 1);
		report.AddInt32(field, 2);
	};
}

}  // namespace

TEST(StatusReport, ReadGivesBackEveryHostInOrder)
{
	const std::vector<std::vector<StatusReport::Host>> lists = {
		{},
		{kWaiting},
		{kHeld, kRefused, kGroup, kWaiting},
	};
	for (const auto& list : lists) {
		SCOPED_TRACE(list.size());
		std::vector<StatusReport::Host> read = {kGroup};
		ASSERT_EQ(StatusReport::Read(ReportOf(list), &read), B_OK);
		EXPECT_EQ(read, list);
	}
}

TEST(StatusReport, AReportOfAnotherShapeIsRefusedWhole)
{
	struct Case {
		const char* what;
		std::function<void(BMessage&)> spoil;
		status_t status;
	};
	const std::vector<Case> cases = {
		{"another what-code", [](BMessage& report) { report.what = 'SHOW'; }, B_BAD_TYPE},
		{"a name of another type", Retyped("name"), B_BAD_DATA},
		{"a result short", [](BMessage& report) { report.RemoveData("result", 1); }, B_BAD_DATA},
		{"an address more", [](BMessage& report) { report.AddString("address", "x"); }, B_BAD_DATA},
		{"no times", [](BMessage& report) { report.RemoveName("when"); }, B_BAD_DATA},
		{"times of another type", Retyped("when"), B_BAD_DATA},
		{"no names, but the other fields", [](BMessage& report) { report.RemoveName("name"); },
			B_BAD_DATA},
		{"switches of another type", Retyped("updated"), B_BAD_DATA},
		{"texts of another type", Retyped("result"), B_BAD_DATA},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.what);
		BMessage report = ReportOf({kHeld, kWaiting});
		entry.spoil(report);
		std::vector<StatusReport::Host> read = {kGroup};
		EXPECT_EQ(StatusReport::Read(report, &read), entry.status);
		// Nothing of a refused report is taken.
		EXPECT_EQ(read, std::vector<StatusReport::Host>{kGroup});
	}
}

TEST(StatusReport, EachHostIsOneLineWithItsResultTimeAndAddress)
{
	// A zone one hour east, given by its rule, so that no zone file is needed.
	ScopedEnv zone("TZ", "XYZ-1");
	struct Case {
		StatusReport::Host host;
		std::string line;
	};
	const std::vector<Case> cases = {
		{kHeld,
			"home.example.org: Update Successful! (2027-01-02 19:45:10 +0100, address 192.0.2.10)"},
		{kRefused,
			"home.example.org: Bad Password. (2027-01-02 19:45:10 +0100, address 192.0.2.10)"},
		{kGroup,
			"group family: Group Update Successful! (2027-01-02 19:45:10 +0100, address "
			"203.0.113.7)"},
		{{"home.example.org", true, "connection refused", kAt, ""},
			"home.example.org: connection refused (2027-01-02 19:45:10 +0100, no address)"},
		{kWaiting, "office.example.org: not updated yet"},
		// An address that a service echoed with controls, a result with them.
		{{"home.example.org", true, "Update\x1b[2J Successful!", kAt, "1.2.3.4\x1b]0;x\x07"},
			"home.example.org: Update?[2J Successful! (2027-01-02 19:45:10 +0100, address "
			"1.2.3.4?]0;x?)"},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.line);
		EXPECT_EQ(StatusReport::Line(entry.host), entry.line);
	}
	for (const HostileName& hostile : hostile_names()) {
		SCOPED_TRACE(hostile.what);
		EXPECT_EQ(StatusReport::Line({hostile.name, false, "", 0, ""}),
			hostile.shown + ": not updated yet");
	}
}
