#include "OwnAddress.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include <NetAddress.h>
#include <NetEndpoint.h>

namespace {

bool
SearchDatagramEndpoint(std::string& address, UpdateResult& result)
{
	BNetEndpoint endpoint(SOCK_DGRAM);
	if (endpoint.InitCheck() < 0) {
		std::fputs("Could not create Endpoint.\n", stdout);
		std::fflush(stdout);
		result.detail = std::strerror(endpoint.InitCheck());
		return false;
	}
	status_t bound = endpoint.Bind(0);
	if (bound < 0) {
		std::fputs("Could not bind to port.\n", stdout);
		std::fflush(stdout);
		result.detail = std::strerror(bound);
		return false;
	}
	BNetAddress local = endpoint.LocalAddr();
	in_addr ipv4{};
	local.GetAddr(ipv4, nullptr);
	address = inet_ntoa(ipv4);
	endpoint.Close();
	return true;
}

}  // namespace

OwnAddress::OwnAddress() : search(SearchDatagramEndpoint)
{
}

OwnAddress::OwnAddress(Search search) : search(std::move(search))
{
}

bool
OwnAddress::Find(std::string& address, UpdateResult& result)
{
	if (!foundAddress) {
		std::string found;
		if (!search(found, result))
			return false;
		foundAddress = std::move(found);
	}
	address = *foundAddress;
	return true;
}
