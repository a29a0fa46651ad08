// Reads the application's icon pixel art (app/resources/*_icon.txt) the
// simple way, independently of the resource compiler: one colour-map index
// a pixel, rows top to bottom.
#ifndef ICON_ART_H
#define ICON_ART_H

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> read_icon_art(const std::string& path)
{
	std::ifstream in(path);
	std::map<char, int> colours;
	std::vector<uint8_t> pixels;
	std::string line;
	while (std::getline(in, line)) {
		if (line.empty() || line[0] == '#')
			continue;
		if (line.rfind("color ", 0) == 0) {
			std::istringstream fields(line.substr(6));
			char key = 0;
			int index = 0;
			fields >> key >> index;
			colours[key] = index;
			continue;
		}
		// A character without a colour line is a broken file: at() throws, so
		// the test fails instead of comparing against fewer pixels.
		for (char pixel : line)
			pixels.push_back(static_cast<uint8_t>(colours.at(pixel)));
	}
	return pixels;
}

#endif
