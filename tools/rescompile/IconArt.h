// Reads an icon drawn as text: each character of a row is one pixel, and
// "color C N" lines say which colour-map index N the character C stands for.
#ifndef ICON_ART_H
#define ICON_ART_H

#include <cstdint>
#include <string>
#include <vector>

class IconArt {
public:
	// Exactly `size` rows of `size` pixels; false with a message naming the
	// line otherwise.
	static bool Read(const std::string& path, int size, std::vector<uint8_t>* pixels,
		std::string* error);
};

#endif
