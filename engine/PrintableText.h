// Text from a record or a peer as a screen or a log shows it: it can neither
// steer a terminal (escape sequences, the bell), nor start a line of its own,
// nor turn the words around it right to left.
#ifndef PRINTABLE_TEXT_H
#define PRINTABLE_TEXT_H

#include <string>

class PrintableText {
public:
	// Every byte outside printable ASCII (0x20 to 0x7e) becomes '?': for a
	// text that is ASCII by nature, such as an address. Bytes from 0x80 go
	// too: C1 controls and stray UTF-8 pieces act on some terminals.
	static std::string Ascii(const std::string& text);

	// Printable ASCII and well-formed UTF-8 characters stay, so a name in
	// any script reads as it was typed. One '?' stands for each control
	// character (C0, DEL, C1), line or paragraph separator and
	// bidirectional control (embeddings, overrides, isolates, marks), and
	// for each byte that is no part of a well-formed character.
	static std::string Line(const std::string& text);

private:
	static std::string Filter(const std::string& text, bool keepCharacters);
};

#endif
