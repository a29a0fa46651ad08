// Writes 8-bit RGBA pixels as a PNG file, without a compression library: the
// image data goes into stored (uncompressed) deflate blocks.
#ifndef PNG_WRITER_H
#define PNG_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

class PngWriter {
public:
	// `rgba` holds width × height pixels, four bytes each, rows top down.
	static bool Write(const std::string& path, int width, int height,
		const std::vector<uint8_t>& rgba);
};

#endif
