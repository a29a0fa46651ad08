#include "PrivateAddress.h"

namespace {

struct Range {
	unsigned long network;
	int prefix;
};

const Range kPrivateRanges[] = {
	{0x0A000000UL, 8},
	{0xAC100000UL, 12},
	{0xC0A80000UL, 16},
	{0x64400000UL, 10},
	{0xA9FE0000UL, 16},
	{0x7F000000UL, 8},
};

const int kOctets = 4;
const unsigned long kOctetMax = 255;
// "255" at most: a longer run of digits is no octet, even with leading zeros.
const size_t kOctetDigits = 3;

}  // namespace

bool
PrivateAddress::Parse(const std::string& address, unsigned long& value)
{
	value = 0;
	size_t at = 0;
	for (int octet = 0; octet < kOctets; octet++) {
		if (octet > 0) {
			if (at >= address.size() || address[at] != '.')
				return false;
			at++;
		}
		size_t digits = 0;
		unsigned long part = 0;
		while (at < address.size() && address[at] >= '0' && address[at] <= '9') {
			if (++digits > kOctetDigits)
				return false;
			part = part * 10 + static_cast<unsigned long>(address[at] - '0');
			at++;
		}
		if (digits == 0 || part > kOctetMax)
			return false;
		value = (value << 8) | part;
	}
	return at == address.size();
}

bool
PrivateAddress::Contains(const std::string& address)
{
	unsigned long value = 0;
	if (!Parse(address, value))
		return false;
	for (const Range& range : kPrivateRanges) {
		unsigned long mask = (0xFFFFFFFFUL << (32 - range.prefix)) & 0xFFFFFFFFUL;
		if ((value & mask) == range.network)
			return true;
	}
	return false;
}
