// A reference to a file-system entry, and an object for one entry.
#ifndef ENTRY_H
#define ENTRY_H

#include <string>

#include <SupportDefs.h>

class BPath;

// On Linux an entry ref is simply the entry's absolute path.
struct entry_ref {
	entry_ref();
	explicit entry_ref(const char* path);

	status_t set_name(const char* name);
	bool operator==(const entry_ref& other) const { return path == other.path; }
	bool operator!=(const entry_ref& other) const { return !(*this == other); }

	std::string path;
	const char* name() const;
};

class BEntry {
public:
	BEntry();
	explicit BEntry(const char* path, bool traverse = false);
	~BEntry();

	status_t InitCheck() const;
	status_t SetTo(const char* path, bool traverse = false);
	bool Exists() const;
	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;
	status_t Remove();

private:
	std::string fPath;
	status_t fStatus;
};

#endif
