#include "StatusReport.h"

#include <time.h>

#include <TypeConstants.h>

#include "PrintableText.h"

namespace {

const char* const kNameField = "name";
const char* const kUpdatedField = "updated";
const char* const kResultField = "result";
const char* const kWhenField = "when";
const char* const kAddressField = "address";

// The count of the field, which must hold values of type (0 when absent);
// -1 when it holds another type.
int32
CountOf(const BMessage& report, const char* field, type_code type)
{
	type_code found = 0;
	int32 count = 0;
	if (report.GetInfo(field, &found, &count) != B_OK)
		return 0;
	return found == type ? count : -1;
}

std::string
LocalTime(std::time_t when)
{
	std::tm local = {};
	char text[64] = {};
	if (localtime_r(&when, &local) == nullptr
		|| std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S %z", &local) == 0)
		return "at an unknown time";
	return text;
}

}  // namespace

void
StatusReport::Add(BMessage& report, const Host& host)
{
	report.AddString(kNameField, host.name.c_str());
	report.AddBool(kUpdatedField, host.updated);
	report.AddString(kResultField, host.result.c_str());
	report.AddInt64(kWhenField, static_cast<int64>(host.when));
	report.AddString(kAddressField, host.address.c_str());
}

status_t
StatusReport::Read(const BMessage& report, std::vector<Host>* hosts)
{
	if (report.what != kMsgReport)
		return B_BAD_TYPE;
	const int32 count = CountOf(report, kNameField, B_STRING_TYPE);
	if (count < 0 || CountOf(report, kUpdatedField, B_BOOL_TYPE) != count
		|| CountOf(report, kResultField, B_STRING_TYPE) != count
		|| CountOf(report, kWhenField, B_INT64_TYPE) != count
		|| CountOf(report, kAddressField, B_STRING_TYPE) != count)
		return B_BAD_DATA;
	std::vector<Host> read;
	for (int32 index = 0; index < count; index++) {
		Host host;
		int64 when = 0;
		if (report.FindString(kNameField, index, &host.name) != B_OK
			|| report.FindBool(kUpdatedField, index, &host.updated) != B_OK
			|| report.FindString(kResultField, index, &host.result) != B_OK
			|| report.FindInt64(kWhenField, index, &when) != B_OK
			|| report.FindString(kAddressField, index, &host.address) != B_OK)
			return B_BAD_DATA;
		host.when = static_cast<std::time_t>(when);
		read.push_back(std::move(host));
	}
	*hosts = std::move(read);
	return B_OK;
}

std::string
StatusReport::Line(const Host& host)
{
	std::string line = PrintableText::Line(host.name) + ": ";
	if (!host.updated)
		return line + "not updated yet";
	line += PrintableText::Line(host.result) + " (" + LocalTime(host.when) + ", ";
	line += host.address.empty() ? std::string("no address")
								 : "address " + PrintableText::Ascii(host.address);
	return line + ")";
}
