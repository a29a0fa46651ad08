/*
 * Turns a text picture into palette indexes, top row first. "color C N" lines fill a table that
 * pixel rows are looked up in as they are read, so a character's line must come before the first
 * row that uses it. *pixels is replaced only after exactly size rows of size characters; on
 * failure it is left alone and *error says why.
 */
#include "IconArt.h"

#include <array>
#include <fstream>
#include <sstream>

bool
IconArt::Read(const std::string& path, int size, std::vector<uint8_t>* pixels, std::string* error)
{
	std::ifstream in(path);
	if (!in) {
		*error = path + ": cannot be opened";
		return false;
	}
	std::array<int, 256> indexOf;
	indexOf.fill(-1);
	std::vector<uint8_t> result;
	int rows = 0;
	std::string line;
	for (int lineNumber = 1; std::getline(in, line); lineNumber++) {
		const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
		// Removes the '\r' of Windows line ends too. A row therefore cannot end in a space used as
		// a pixel.
		while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
			line.pop_back();
		if (line.empty() || line[0] == '#')
			continue;
		if (line.rfind("color ", 0) == 0) {
			std::istringstream fields(line.substr(6));
			std::string character;
			long index = -1;
			std::string rest;
			// Text after the number is accepted only as a comment: "color a 5 # red" passes,
			// "color a 5 red" does not.
			if (!(fields >> character >> index) || character.size() != 1 || index < 0 || index > 255
				|| (fields >> rest && rest[0] != '#')) {
				*error = where + "expected \"color C N\" with one character C and 0 <= N <= 255";
				return false;
			}
			// A later line for the same character applies to the rows after it.
			indexOf[static_cast<unsigned char>(character[0])] = static_cast<int>(index);
			continue;
		}
		if (static_cast<int>(line.size()) != size) {
			*error = where + "a row must have " + std::to_string(size) + " pixels, this one has "
				+ std::to_string(line.size());
			return false;
		}
		if (++rows > size) {
			*error = where + "more than " + std::to_string(size) + " rows";
			return false;
		}
		for (char c : line) {
			const int index = indexOf[static_cast<unsigned char>(c)];
			if (index < 0) {
				*error = where + "the character '" + std::string(1, c) + "' has no color line";
				return false;
			}
			result.push_back(static_cast<uint8_t>(index));
		}
	}
	if (rows != size) {
		*error = path + ": " + std::to_string(rows) + " rows instead of " + std::to_string(size);
		return false;
	}
	*pixels = std::move(result);
	return true;
}
