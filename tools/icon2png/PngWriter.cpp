/*
 * Builds the whole PNG in memory and then writes it in one go. Write() lays out the rows, wraps
 * them in a zlib stream of stored blocks, and lets append_chunk() frame each part. PNG's own
 * numbers and the Adler-32 are big-endian, but the block lengths inside deflate are little-endian,
 * so they do not go through append32be().
 */
#include "PngWriter.h"

#include <algorithm>
#include <fstream>

#include "PrivateResourceImage.h"

namespace {

void
append32be(std::vector<uint8_t>* out, uint32_t value)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		out->push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data together.
void
append_chunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data)
{
	append32be(out, static_cast<uint32_t>(data.size()));
	std::vector<uint8_t> checked(type, type + 4);
	checked.insert(checked.end(), data.begin(), data.end());
	out->insert(out->end(), checked.begin(), checked.end());
	append32be(out, BPrivate::ResourceImage::Checksum(checked.data(), checked.size()));
}

// Reducing at each byte keeps both sums below 65521. For the single byte 1, a and b both become 2
// and the result is 0x00020002.
uint32_t
adler32(const std::vector<uint8_t>& data)
{
	uint32_t a = 1;
	uint32_t b = 0;
	for (uint8_t byte : data) {
		a = (a + byte) % 65521;
		b = (b + a) % 65521;
	}
	return (b << 16) | a;
}

}  // namespace

bool
PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
	// The signs are tested before the casts, which would turn a negative size into a huge one. A
	// 32x32 image needs exactly 4096 bytes.
	if (width <= 0 || height <= 0
		|| rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
		return false;

	// Each row starts with filter type 0 (none).
	std::vector<uint8_t> raw;
	const size_t rowBytes = static_cast<size_t>(width) * 4;
	for (int row = 0; row < height; row++) {
		raw.push_back(0);
		const auto start = rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
		raw.insert(raw.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
	}

	std::vector<uint8_t> deflated = {0x78, 0x01};
	size_t at = 0;
	do {
		// A stored block's length has 16 bits, so longer data is split. A 32x32 image has 32 * (1
		// + 128) = 4128 bytes and fits in one block, marked as the last.
		const size_t length = std::min<size_t>(65535, raw.size() - at);
		const bool last = at + length == raw.size();
		deflated.push_back(last ? 1 : 0);
		deflated.push_back(static_cast<uint8_t>(length));
		deflated.push_back(static_cast<uint8_t>(length >> 8));
		deflated.push_back(static_cast<uint8_t>(~length));
		deflated.push_back(static_cast<uint8_t>(~length >> 8));
		deflated.insert(deflated.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
			raw.begin() + static_cast<std::ptrdiff_t>(at + length));
		at += length;
	} while (at < raw.size());
	append32be(&deflated, adler32(raw));

	std::vector<uint8_t> header;
	append32be(&header, static_cast<uint32_t>(width));
	append32be(&header, static_cast<uint32_t>(height));
	header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace

	std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
	append_chunk(&png, "IHDR", header);
	append_chunk(&png, "IDAT", deflated);
	append_chunk(&png, "IEND", {});

	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
	out.close();
	// The stream remembers a failed open, write or close, so one test at the end covers all three.
	return static_cast<bool>(out);
}
