/*
 * Builds the text of the two requests the client sends, one asking for the caller's address and
 * one reporting it. Both name the service with a full URL, the form an HTTP proxy expects, and end
 * in the same header. Values from the settings are percent-encoded before they enter the query.
 */
#include "UpdateRequest.h"

// The service's name, and its default, come from the build setting alone.
#ifndef ZEPHLY_SERVER_NAME
#error "ZEPHLY_SERVER_NAME must be defined by the build"
#endif

const char ServerName[] = ZEPHLY_SERVER_NAME;
const char OS[] = "BeOS";
const char Version[] = "1.0.0";

namespace {

// The ranges are spelled out, so the locale has no influence, as it would with isalnum().
bool
IsUnreserved(unsigned char byte)
{
	return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
		|| (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The second line feed makes the empty line that ends the request, so this must come last.
std::string
UserAgentAndEnd()
{
	return std::string("User-Agent: ") + OS + " Plix " + Version + "\n\n";
}

}

std::string
UpdateRequest::PercentEncode(const char* value)
{
	static const char kHex[] = "0123456789ABCDEF";
	std::string encoded;
	if (value == nullptr)
		return encoded;
	// Bytes are read as unsigned because the shift below forms a table index: 0xE9 gives 14 and 9,
	// hence "%E9". A '&' becomes "%26" and so cannot start a new parameter.
	for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(value); *byte != 0;
		 byte++) {
		if (IsUnreserved(*byte)) {
			encoded += static_cast<char>(*byte);
		} else {
			encoded += '%';
			encoded += kHex[*byte >> 4];
			encoded += kHex[*byte & 0x0F];
		}
	}
	return encoded;
}

std::string
UpdateRequest::Echo()
{
	return std::string("GET http://") + ServerName + "/ip.php HTTP/1.0\n" + UserAgentAndEnd();
}

std::string
UpdateRequest::Update(const char* login, const char* password, const char* hostname,
	const char* domain, const char* group, const char* address)
{
	std::string request = std::string("GET http://") + ServerName
		+ "/update.php?username=" + PercentEncode(login) + "&pass=" + PercentEncode(password);
	// A group replaces the single host: hostname and domain are then not sent.
	if (group == nullptr || group[0] == '\0')
		request += "&host=" + PercentEncode(hostname) + "." + PercentEncode(domain);
	else
		request += "&groupname=" + PercentEncode(group);
	request += "&ip=" + PercentEncode(address) + " HTTP/1.0\n" + UserAgentAndEnd();
	return request;
}
