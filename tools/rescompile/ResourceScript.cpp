/*
 * Turns a text resource list into resource records, one for each line that holds any words, and
 * stops at the first error. A line is cut into words: the first three give type, id and name, and
 * the rest are consumed item by item, each item appending its bytes to the record's data in the
 * order written. Finished records gather in a local list that replaces the caller's only once the
 * whole script has been read, so a failure leaves the caller's list as it was.
 */
#include "ResourceScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>

#include "IconArt.h"

namespace {

constexpr size_t kVersionShortInfo = 64;
constexpr size_t kVersionLongInfo = 256;

// Splits a line into words; "quoted text" is one word (\" and \\ escape),
// '#' outside quotes starts a comment. `quoted` tells which were quoted.
bool
split(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted,
	std::string* error)
{
	size_t i = 0;
	while (i < line.size()) {
		const char c = line[i];
		if (c == ' ' || c == '\t' || c == '\r') {
			i++;
		} else if (c == '#') {
			break;
		} else if (c == '"') {
			// Kept even when empty, so "" counts as a word and can serve as a name.
			std::string word;
			for (i++;; i++) {
				if (i >= line.size()) {
					*error = "unterminated quoted text";
					return false;
				}
				if (line[i] == '"')
					break;
				if (line[i] == '\\') {
					if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
						*error = "only \\\" and \\\\ may follow a backslash";
						return false;
					}
					i++;
				}
				word += line[i];
			}
			i++;
			words->push_back(word);
			quoted->push_back(true);
		} else {
			// A bare word also ends at a quote or '#', so abc"d e" gives two words, abc and d e.
			const size_t start = i;
			while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r'
				&& line[i] != '"' && line[i] != '#')
				i++;
			words->push_back(line.substr(start, i - start));
			quoted->push_back(false);
		}
	}
	return true;
}

bool
parse_number(const std::string& word, long long low, long long high, long long* value)
{
	// strtoll turns empty text into 0 with nothing left over, which would pass the checks below.
	if (word.empty())
		return false;
	errno = 0;
	char* end = nullptr;
	// Base 0 takes the notation from the prefix: 0x10 is 16 and 010 is 8.
	const long long parsed = std::strtoll(word.c_str(), &end, 0);
	if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
		return false;
	*value = parsed;
	return true;
}

void
append32(std::vector<uint8_t>* data, uint32_t value)
{
	// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
	for (int i = 0; i < 4; i++)
		data->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void
append_text(std::vector<uint8_t>* data, const std::string& text, size_t field)
{
	// Pads with zeros up to the field's width. Text that fills the field would lose its closing
	// NUL, hence the strict size limits on version texts.
	for (size_t i = 0; i < field; i++)
		data->push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

bool
ResourceScript::Read(const std::string& path,
	std::vector<BPrivate::ResourceImage::Resource>* resources, std::string* error)
{
	std::ifstream in(path);
	if (!in) {
		*error = path + ": cannot be opened";
		return false;
	}
	const size_t slash = path.rfind('/');
	const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);

	std::vector<BPrivate::ResourceImage::Resource> result;
	std::set<std::pair<uint32_t, int32_t>> seen;
	std::string line;
	for (int lineNumber = 1; std::getline(in, line); lineNumber++) {
		const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
		std::vector<std::string> words;
		std::vector<bool> quoted;
		std::string problem;
		if (!split(line, &words, &quoted, &problem)) {
			*error = where + problem;
			return false;
		}
		if (words.empty())
			continue;
		long long id = 0;
		// The word count is tested first because it guards the indexing after it; four words mean
		// that at least one item follows the name.
		if (words.size() < 4 || quoted[0] || words[0].size() != 4 || !quoted[2]
			|| !parse_number(words[1], INT32_MIN, INT32_MAX, &id)) {
			*error = where + "expected TYPE ID \"NAME\" ITEM..., TYPE four characters";
			return false;
		}
		BPrivate::ResourceImage::Resource resource;
		resource.type = 0;
		// The first character ends up in the top byte, so ABCD becomes 0x41424344. The cast keeps
		// a character above 0x7f from sign-extending over the bytes already placed.
		for (char c : words[0])
			resource.type = (resource.type << 8) | static_cast<uint8_t>(c);
		resource.id = static_cast<int32_t>(id);
		resource.name = words[2];
		// The name is not part of the key: two resources may share one if their type or id
		// differs.
		if (!seen.insert({resource.type, resource.id}).second) {
			*error = where + "a second resource of type " + words[0] + " and id " + words[1];
			return false;
		}

		size_t at = 3;
		// Claims the next words for the current item, moving on only if enough are left. Call it
		// before reading words[first] and beyond.
		auto take = [&](size_t count) {
			if (at + count > words.size())
				return false;
			at += count;
			return true;
		};
		while (at < words.size()) {
			const std::string item = words[at++];
			const size_t first = at;
			long long value = 0;
			if (item == "uint32") {
				if (!take(1) || !parse_number(words[first], 0, UINT32_MAX, &value)) {
					*error = where + "uint32 needs a number from 0 to 4294967295";
					return false;
				}
				append32(&resource.data, static_cast<uint32_t>(value));
			} else if (item == "string") {
				if (!take(1) || !quoted[first] || words[first].find('\0') != std::string::npos) {
					*error = where + "string needs a \"quoted text\"";
					return false;
				}
				resource.data.insert(resource.data.end(), words[first].begin(), words[first].end());
				resource.data.push_back(0);
			} else if (item == "version") {
				bool good = take(7) && quoted[first + 5] && quoted[first + 6]
					&& words[first + 5].size() < kVersionShortInfo
					&& words[first + 6].size() < kVersionLongInfo;
				std::vector<uint32_t> numbers;
				for (size_t i = 0; good && i < 5; i++) {
					good = parse_number(words[first + i], 0, UINT32_MAX, &value);
					numbers.push_back(static_cast<uint32_t>(value));
				}
				if (!good) {
					*error = where + "version needs MAJOR MIDDLE MINOR VARIETY INTERNAL \"SHORT\" "
						"\"LONG\" (texts below 64 and 256 bytes)";
					return false;
				}
				// The data is always 340 bytes: five numbers of 4, then 64 and 256 for the texts.
				for (uint32_t number : numbers)
					append32(&resource.data, number);
				append_text(&resource.data, words[first + 5], kVersionShortInfo);
				append_text(&resource.data, words[first + 6], kVersionLongInfo);
			} else if (item == "icon") {
				if (!take(2) || !parse_number(words[first + 1], 1, 256, &value)) {
					*error = where + "icon needs FILE SIZE, SIZE from 1 to 256";
					return false;
				}
				std::vector<uint8_t> pixels;
				// The reader's message already names a line of the icon file, so the script
				// position is not added.
				if (!IconArt::Read(directory + "/" + words[first], static_cast<int>(value), &pixels,
						error))
					return false;
				resource.data.insert(resource.data.end(), pixels.begin(), pixels.end());
			} else {
				*error = where + "unknown item \"" + item + "\" (uint32, string, version, icon)";
				return false;
			}
		}
		result.push_back(std::move(resource));
	}
	*resources = std::move(result);
	return true;
}
