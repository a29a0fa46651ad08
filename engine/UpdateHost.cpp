#include "UpdateHost.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <NetEndpoint.h>
#include <StderrLine.h>

#include "OwnAddress.h"
#include "PrintableText.h"
#include "ServiceAddress.h"
#include "UpdateExchange.h"
#include "UpdateReply.h"
#include "UpdateRequest.h"

namespace {

const int32 kDefaultInterval = 30;
const int32 kDefaultTimeout = 30;
const int32 kServicePort = 80;
const int32 kProxyPort = 8254;

// A null text becomes an empty field. At most 1023 characters are copied, which leaves the last of
// the 1024 places for the NUL.
void
CopyText(char (&field)[UpdateHost::kTextSize], const char* text)
{
	size_t length = 0;
	if (text != nullptr) {
		while (length < UpdateHost::kTextSize - 1 && text[length] != '\0')
			length++;
		std::memcpy(field, text, length);
	}
	field[length] = '\0';
}

// Copies the whole array, terminator included, so it needs no length; the source must already be a
// terminated field.
void
CopyFixedText(char (&field)[UpdateHost::kTextSize], const char (&from)[UpdateHost::kTextSize])
{
	std::memcpy(field, from, UpdateHost::kTextSize);
}

// Console output: flushed at once, because the update thread's lines must
// show up while the program runs in the background.
void
Print(const char* text)
{
	std::fputs(text, stdout);
	std::fflush(stdout);
}

// Why the service could not be reached: in the words of the stderr line,
// and its kind for the notice.
void
SetUnreached(UpdateResult& result, status_t status)
{
	switch (status) {
		case B_NET_CONNECTION_REFUSED:
			result.detail = "connection refused";
			result.failure = UpdateResult::Failure::kNoConnection;
			return;
		case B_TIMED_OUT:
		case B_WOULD_BLOCK:
			result.detail = "time limit";
			result.failure = UpdateResult::Failure::kTimeLimit;
			return;
		case B_NET_NAME_NOT_FOUND:
		case B_NAME_NOT_FOUND:
			result.detail = "name not found";
			result.failure = UpdateResult::Failure::kNameNotFound;
			return;
		default:
			result.detail = std::strerror(status);
			result.failure = UpdateResult::Failure::kNoConnection;
			return;
	}
}

void
SetExchangeFailure(UpdateResult& result, ExchangeResult exchanged)
{
	switch (exchanged) {
		case ExchangeResult::kSendFailed:
			result.detail = "request not sent";
			result.failure = UpdateResult::Failure::kNoReply;
			return;
		case ExchangeResult::kTimedOut:
			result.detail = "time limit";
			result.failure = UpdateResult::Failure::kTimeLimit;
			return;
		default:
			result.detail = "no reply";
			result.failure = UpdateResult::Failure::kNoReply;
			return;
	}
}

// Reply messages carry a line feed for the console, while the line on standard error adds its own.
// The end is tested first because not every message has one.
std::string
WithoutLineFeed(const char* message)
{
	std::string text(message);
	if (!text.empty() && text.back() == '\n')
		text.pop_back();
	return text;
}

}  // namespace

// The row's text stays empty here until a hostname or domain is set. Port 80 agrees with the proxy
// being off.
UpdateHost::UpdateHost() :
	BStringItem("", 0, true),
	proxy(false),
	nat(false),
	interval(kDefaultInterval),
	port(kServicePort),
	timeout(kDefaultTimeout)
{
	login[0] = password[0] = hostname[0] = domain[0] = group[0] = '\0';
}

// The port is taken as given, even when it does not fit the proxy flag; only setProxy() ties the
// two together. The base class starts with the bare hostname, which SetDisplayName() replaces once
// the fields are filled.
UpdateHost::UpdateHost(const char* login, const char* password, const char* hostname,
	const char* domain, const char* group, bool proxy, bool nat, int interval, int port,
	int timeout) :
	BStringItem(hostname != nullptr ? hostname : "", 0, true),
	proxy(proxy),
	nat(nat),
	interval(interval),
	port(port),
	timeout(timeout)
{
	CopyText(this->login, login);
	CopyText(this->password, password);
	CopyText(this->hostname, hostname);
	CopyText(this->domain, domain);
	CopyText(this->group, group);
	SetDisplayName();
}

UpdateHost::UpdateHost(const UpdateHost& other) :
	BStringItem(other.Text(), 0, true),
	proxy(other.proxy),
	nat(other.nat),
	interval(other.interval),
	port(other.port),
	timeout(other.timeout)
{
	CopyFixedText(login, other.login);
	CopyFixedText(password, other.password);
	CopyFixedText(hostname, other.hostname);
	CopyFixedText(domain, other.domain);
	CopyFixedText(group, other.group);
}

// Only the text of the base class is taken over, so the row keeps its own place and state in a
// list. The self-assignment test also keeps memcpy from being given overlapping arrays.
UpdateHost&
UpdateHost::operator=(const UpdateHost& other)
{
	if (this == &other)
		return *this;
	SetText(other.Text());
	CopyFixedText(login, other.login);
	CopyFixedText(password, other.password);
	CopyFixedText(hostname, other.hostname);
	CopyFixedText(domain, other.domain);
	CopyFixedText(group, other.group);
	proxy = other.proxy;
	nat = other.nat;
	interval = other.interval;
	port = other.port;
	timeout = other.timeout;
	return *this;
}

UpdateHost::~UpdateHost() = default;

const char*
UpdateHost::getLogin() const
{
	return login;
}
const char*
UpdateHost::getPassword() const
{
	return password;
}
const char*
UpdateHost::getHostname() const
{
	return hostname;
}
const char*
UpdateHost::getDomain() const
{
	return domain;
}
const char*
UpdateHost::getGroup() const
{
	return group;
}
bool
UpdateHost::getProxy() const
{
	return proxy;
}
bool
UpdateHost::getNat() const
{
	return nat;
}

void
UpdateHost::setLogin(const char* text)
{
	CopyText(login, text);
}
void
UpdateHost::setPassword(const char* text)
{
	CopyText(password, text);
}
void
UpdateHost::setGroup(const char* text)
{
	CopyText(group, text);
}

void
UpdateHost::setHostname(const char* text)
{
	CopyText(hostname, text);
	SetDisplayName();
}

void
UpdateHost::setDomain(const char* text)
{
	CopyText(domain, text);
	SetDisplayName();
}

// Overwrites whatever port was set before, also when the flag does not change.
void
UpdateHost::setProxy(bool on)
{
	proxy = on;
	port = on ? kProxyPort : kServicePort;
}

void
UpdateHost::setNat(bool on)
{
	nat = on;
}
void
UpdateHost::setTimeout(int value)
{
	timeout = value;
}
void
UpdateHost::setInterval(int value)
{
	interval = value;
}

std::string
UpdateHost::Name() const
{
	if (group[0] != '\0')
		return std::string("group ") + group;
	return Text() != nullptr ? Text() : "";
}

// The dot is added even when a part is empty: "home" without a domain shows as "home.".
void
UpdateHost::SetDisplayName()
{
	std::string name = std::string(hostname) + "." + domain;
	SetText(name.c_str());
}

bool
UpdateHost::FindAddress(char* address, size_t size, UpdateResult& result, ServiceAddress& service,
	OwnAddress& own) const
{
	if (nat) {
		BNetEndpoint endpoint(SOCK_STREAM);
		if (endpoint.InitCheck() < 0) {
			Print("No Endpoint for NAT Resolver\n");
			result.detail = std::strerror(endpoint.InitCheck());
			result.failure = UpdateResult::Failure::kEchoUnreachable;
			return false;
		}
		bigtime_t timeLimit = UpdateExchange::TimeLimit(timeout);
		endpoint.SetNonBlocking(false);
		endpoint.SetTimeout(timeLimit);
		status_t connected = service.Connect(endpoint, port, timeLimit);
		if (connected != B_OK) {
			Print("Could Not Connect to resolve NAT address\n");
			SetUnreached(result, connected);
			result.failure = UpdateResult::Failure::kEchoUnreachable;
			return false;
		}
		std::string reply;
		ExchangeResult exchanged = UpdateExchange::Run(endpoint, UpdateRequest::Echo(), timeLimit,
			reply);
		if (exchanged == ExchangeResult::kSendFailed) {
			Print("Request could not Send!\n");
			SetExchangeFailure(result, exchanged);
			result.failure = UpdateResult::Failure::kEchoUnreachable;
			return false;
		}
		if (exchanged != ExchangeResult::kDone) {
			SetExchangeFailure(result, exchanged);
			result.failure = UpdateResult::Failure::kEchoUnreachable;
			return false;
		}
		std::snprintf(address, size, "%s", UpdateReply::EchoAddress(reply).c_str());
		endpoint.Close();
		return true;
	}

	std::string found;
	if (!own.Find(found, result)) {
		result.failure = UpdateResult::Failure::kNoOwnAddress;
		return false;
	}
	std::snprintf(address, size, "%s", found.c_str());
	return true;
}

int
UpdateHost::updateSettings(UpdateResult* result, ServiceAddress* service, OwnAddress* own)
{
	UpdateResult outcome;
	// Made only for a host updated alone: a pass hands its own.
	std::optional<ServiceAddress> ownLookup;
	if (service == nullptr)
		service = &ownLookup.emplace(ServerName);
	std::optional<OwnAddress> ownSearch;
	if (own == nullptr)
		own = &ownSearch.emplace();
	int status = Update(outcome, *service, *own);
	if (!outcome.held) {
		// A name is the user's text: in the journal it stays one line.
		write_stderr_linef(LinePriority::kError, "Update of %s failed: %s",
			PrintableText::Line(Name()).c_str(), outcome.detail.c_str());
	}
	if (result != nullptr)
		*result = std::move(outcome);
	return status;
}

int
UpdateHost::Update(UpdateResult& result, ServiceAddress& service, OwnAddress& own)
{
	char address[UpdateReply::kMaxAddressLength + 1] = {};
	if (!FindAddress(address, sizeof(address), result, service, own))
		return -1;
	result.address = address;
	// The request carries the address as found; only the console sees it
	// made safe.
	std::string line = "Resolved IP address: " + PrintableText::Ascii(address) + "\n";
	Print(line.c_str());

	BNetEndpoint endpoint(SOCK_STREAM);
	if (endpoint.InitCheck() < 0) {
		Print("No Endpoint for Update\n");
		result.detail = std::strerror(endpoint.InitCheck());
		result.failure = UpdateResult::Failure::kNoConnection;
		return -1;
	}
	bigtime_t timeLimit = UpdateExchange::TimeLimit(timeout);
	endpoint.SetNonBlocking(false);
	endpoint.SetTimeout(timeLimit);
	status_t connected = service.Connect(endpoint, port, timeLimit);
	if (connected != B_OK) {
		SetUnreached(result, connected);
		return -1;
	}
	std::string request = UpdateRequest::Update(login, password, hostname, domain, group, address);
	std::string reply;
	ExchangeResult exchanged = UpdateExchange::Run(endpoint, request, timeLimit, reply);
	if (exchanged != ExchangeResult::kDone) {
		SetExchangeFailure(result, exchanged);
		return -1;
	}
	endpoint.Close();

	UpdateOutcome outcome = UpdateReply::Interpret(reply);
	Print(outcome.message);
	result.reached = true;
	result.held = outcome.held;
	result.detail = WithoutLineFeed(outcome.message);
	return outcome.result;
}
