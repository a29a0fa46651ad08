/*
 * Keeps an IPv4 socket address together with the status of the last attempt to set it. The
 * constructors go through the SetTo() overloads, and names end up in the in_addr overload once
 * resolved, which checks the port and builds the sockaddr_in. A failed SetTo() changes only
 * fStatus; the old address stays stored, but each GetAddr() refuses it until a later SetTo()
 * succeeds.
 */
#include <NetAddress.h>

#include <netdb.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <NetRedirect.h>

#include "PrivateErrno.h"
#include "PrivateNameLookup.h"
#include "PrivateNetErrors.h"

BNetAddress::BNetAddress(const char* hostName, unsigned short port) : fAddress(), fStatus(B_NO_INIT)
{
	SetTo(hostName, port);
}

BNetAddress::BNetAddress(const struct sockaddr_in& address) : fAddress(), fStatus(B_NO_INIT)
{
	SetTo(address);
}

BNetAddress::BNetAddress(in_addr address, int port) : fAddress(), fStatus(B_NO_INIT)
{
	SetTo(address, port);
}

BNetAddress::~BNetAddress() = default;

status_t
BNetAddress::InitCheck() const
{
	return fStatus;
}

status_t
BNetAddress::SetTo(const char* hostName, unsigned short port)
{
	in_addr resolved{};
	// An empty name counts as the wildcard here, just like a null one.
	if (hostName == nullptr || hostName[0] == '\0') {
		resolved.s_addr = htonl(INADDR_ANY);
		return SetTo(resolved, port);
	}
	status_t status = BPrivate::ResolveIPv4(hostName, resolved);
	if (status != B_OK) {
		fStatus = status;
		return status;
	}
	return SetTo(resolved, port);
}

status_t
BNetAddress::SetTo(const char* hostName, int port, bigtime_t timeout)
{
	// Unlike the overload without a time limit, a null name is an error here: the result is meant
	// to be connected to.
	if (hostName == nullptr) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string host(hostName);
	BPrivate::NetRedirect::Apply(host, port);
	// Checked after the redirect step, so the port tested is the one that gets stored.
	if (port < 0 || port > 65535) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	in_addr resolved;
	status_t status = BPrivate::NameLookup::ResolveIPv4(host.c_str(), resolved, timeout);
	if (status != B_OK) {
		fStatus = status;
		return status;
	}
	return SetTo(resolved, port);
}

status_t
BNetAddress::PrepareTimedLookups()
{
	return BPrivate::NameLookup::Prepare();
}

status_t
BNetAddress::SetTo(const struct sockaddr_in& address)
{
	// A zeroed sockaddr_in fails here as its family is not AF_INET; BNetEndpoint::LocalAddr() uses
	// that to return an address whose InitCheck() fails.
	if (address.sin_family != AF_INET) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	fAddress = address;
	fStatus = B_OK;
	return B_OK;
}

status_t
BNetAddress::SetTo(in_addr address, int port)
{
	// The int parameter lets 65536 be rejected; cast straight to 16 bits it would become port 0.
	if (port < 0 || port > 65535) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	fAddress = sockaddr_in();
	fAddress.sin_family = AF_INET;
	fAddress.sin_addr = address;
	fAddress.sin_port = htons(static_cast<uint16_t>(port));
	fStatus = B_OK;
	return B_OK;
}

status_t
BNetAddress::GetAddr(char* hostName, size_t size, unsigned short* port) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (hostName != nullptr && size > 0) {
		char text[INET_ADDRSTRLEN];
		if (inet_ntop(AF_INET, &fAddress.sin_addr, text, sizeof(text)) == nullptr)
			return BPrivate::status_from_errno(errno);
		std::snprintf(hostName, size, "%s", text);
	}
	if (port != nullptr)
		*port = ntohs(fAddress.sin_port);
	return B_OK;
}

status_t
BNetAddress::GetAddr(struct sockaddr_in& address) const
{
	if (fStatus != B_OK)
		return fStatus;
	address = fAddress;
	return B_OK;
}

status_t
BNetAddress::GetAddr(in_addr& address, unsigned short* port) const
{
	if (fStatus != B_OK)
		return fStatus;
	address = fAddress.sin_addr;
	if (port != nullptr)
		*port = ntohs(fAddress.sin_port);
	return B_OK;
}
