// An absolute path in the file system.
#ifndef PATH_H
#define PATH_H

#include <string>

#include <SupportDefs.h>

struct entry_ref;

class BPath {
public:
	BPath();
	BPath(const char* dir, const char* leaf = nullptr, bool normalize = false);
	BPath(const BPath& other);
	explicit BPath(const entry_ref* ref);
	BPath& operator=(const BPath& other);
	~BPath();

	status_t InitCheck() const;

	// A relative `dir` is taken relative to the working directory. With
	// `normalize`, "." and ".." and repeated slashes are resolved in the
	// text (symbolic links are not followed).
	status_t SetTo(const char* dir, const char* leaf = nullptr, bool normalize = false);
	status_t SetTo(const entry_ref* ref);
	// Adds a relative path below the current one.
	status_t Append(const char* path, bool normalize = false);
	void Unset();

	// nullptr when the path is not initialized.
	const char* Path() const;
	// The last component; nullptr when not initialized, "" for the root.
	const char* Leaf() const;
	status_t GetParent(BPath* path) const;

	bool operator==(const BPath& other) const;
	bool operator!=(const BPath& other) const { return !(*this == other); }

private:
	std::string fPath;
	status_t fStatus;
};

#endif
