// Writes flattened messages byte by byte from the documented layout, apart
// from the platform's own writer, so tests can compare the two and craft
// inputs the writer would never produce.
#ifndef FLAT_BUILDER_H
#define FLAT_BUILDER_H

#include <PrivateCrc32.h>
#include <SupportDefs.h>

#include <optional>
#include <string>
#include <vector>

class FlatBuilder {
public:
	explicit FlatBuilder(uint32 what) : fWhat(what) {}

	FlatBuilder& Field(uint32 type, uint8 flags, const std::string& name,
		const std::vector<std::string>& values)
	{
		std::string& out = fFields;
		Put32(out, type);
		out += static_cast<char>(flags);
		out += static_cast<char>(name.size());
		out += name;
		Put32(out, static_cast<uint32>(values.size()));
		for (const std::string& value : values) {
			Put32(out, static_cast<uint32>(value.size()));
			out += value;
		}
		fCount++;
		return *this;
	}

	// Appends bytes to the field area as they are.
	FlatBuilder& Raw(const std::string& bytes)
	{
		fFields += bytes;
		return *this;
	}

	FlatBuilder& DeclaredFieldCount(uint32 count)
	{
		fDeclaredCount = count;
		return *this;
	}

	FlatBuilder& Version(uint32 version)
	{
		fVersion = version;
		return *this;
	}

	std::string Bytes() const
	{
		std::string body;
		Put32(body, fVersion);
		Put32(body, fWhat);
		Put32(body, fDeclaredCount.value_or(fCount));
		body += fFields;
		std::string out = "ZMSG";
		Put32(out, static_cast<uint32>(12 + body.size()));
		Put32(out, BPrivate::crc32(body.data(), body.size()));
		return out + body;
	}

	static void Put32(std::string& out, uint32 value)
	{
		for (int shift = 0; shift < 32; shift += 8)
			out += static_cast<char>((value >> shift) & 0xFF);
	}

	static std::string Le32(uint32 value)
	{
		std::string out;
		Put32(out, value);
		return out;
	}

	// Recomputes the checksum after a test changed bytes behind it.
	static void FixChecksum(std::string& flat)
	{
		std::string crc = Le32(BPrivate::crc32(flat.data() + 12, flat.size() - 12));
		flat.replace(8, 4, crc);
	}

private:
	uint32 fWhat;
	uint32 fVersion = 1;
	uint32 fCount = 0;
	std::optional<uint32> fDeclaredCount;
	std::string fFields;
};

#endif
