/*
 * Holds an absolute path as text together with a status. The constructors, Append and GetParent
 * all go through SetTo, which makes the path absolute, joins the leaf, cleans the text and checks
 * its length. The text is non-empty only while the status is B_OK, so a failed SetTo leaves no old
 * path behind.
 */
#include <Path.h>

#include <cerrno>
#include <unistd.h>
#include <vector>

#include <Entry.h>
#include <StorageDefs.h>

#include "PrivateErrno.h"

namespace {

// Joins the components again after resolving "." and ".." in the text.
std::string
NormalizeText(const std::string& absolute)
{
	std::vector<std::string> parts;
	size_t start = 0;
	// The bound is inclusive so that the last component, which has no slash after it, ends the
	// loop. "/a/./b/../c" becomes "/a/c".
	while (start <= absolute.size()) {
		size_t end = absolute.find('/', start);
		if (end == std::string::npos)
			end = absolute.size();
		std::string part = absolute.substr(start, end - start);
		if (part == "..") {
			// A ".." at the root has nothing to remove and is dropped.
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = end + 1;
	}
	std::string result;
	for (const std::string& part : parts)
		result += "/" + part;
	return result.empty() ? "/" : result;
}

// Repeated slashes become one; a trailing slash goes (except the root's).
std::string
TidySlashes(const std::string& path)
{
	std::string result;
	for (char c : path) {
		if (c == '/' && !result.empty() && result.back() == '/')
			continue;
		result += c;
	}
	if (result.size() > 1 && result.back() == '/')
		result.pop_back();
	return result;
}

// A working directory of "/" gives a double slash here, which the cleaning in SetTo removes.
status_t
MakeAbsolute(const char* dir, std::string* absolute)
{
	if (dir[0] == '/') {
		*absolute = dir;
		return B_OK;
	}
	char cwd[B_PATH_NAME_LENGTH];
	if (getcwd(cwd, sizeof(cwd)) == nullptr)
		return BPrivate::status_from_errno(errno);
	*absolute = std::string(cwd) + "/" + dir;
	return B_OK;
}

}

BPath::BPath() : fStatus(B_NO_INIT)
{
}

BPath::BPath(const char* dir, const char* leaf, bool normalize) : fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::BPath(const BPath& other) = default;

BPath::BPath(const entry_ref* ref) : fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath& BPath::operator=(const BPath& other) = default;

BPath::~BPath() = default;

status_t
BPath::InitCheck() const
{
	return fStatus;
}

status_t
BPath::SetTo(const char* dir, const char* leaf, bool normalize)
{
	Unset();
	if (dir == nullptr || dir[0] == '\0' || (leaf != nullptr && leaf[0] == '/')) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string path;
	status_t status = MakeAbsolute(dir, &path);
	if (status != B_OK) {
		fStatus = status;
		return fStatus;
	}
	if (leaf != nullptr && leaf[0] != '\0')
		path += std::string("/") + leaf;
	path = normalize ? NormalizeText(path) : TidySlashes(path);
	// The length must stay below the limit, which leaves room for the terminating null.
	if (path.size() >= B_PATH_NAME_LENGTH) {
		fStatus = B_NAME_TOO_LONG;
		return fStatus;
	}
	fPath = path;
	fStatus = B_OK;
	return fStatus;
}

status_t
BPath::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->path.empty()) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(ref->path.c_str());
}

status_t
BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return fStatus;
	if (path == nullptr || path[0] == '/') {
		// A failed append leaves no path behind, so that nothing is later
		// opened at the directory by mistake.
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	// SetTo clears fPath before it reads its arguments, so it must be given a copy.
	std::string base = fPath;
	return SetTo(base.c_str(), path, normalize);
}

void
BPath::Unset()
{
	fPath.clear();
	fStatus = B_NO_INIT;
}

const char*
BPath::Path() const
{
	return fStatus == B_OK ? fPath.c_str() : nullptr;
}

const char*
BPath::Leaf() const
{
	if (fStatus != B_OK)
		return nullptr;
	// A valid path has at least one slash. For "/a/b" the last is at 2, so the leaf starts at 3;
	// for "/" the result points at the terminating null.
	return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t
BPath::GetParent(BPath* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (fPath == "/")
		return B_ENTRY_NOT_FOUND;
	size_t slash = fPath.rfind('/');
	// For "/a" the slash is at 0 and cutting there would leave an empty string, hence the separate
	// case for the root.
	return parent->SetTo(slash == 0 ? "/" : fPath.substr(0, slash).c_str());
}

bool
BPath::operator==(const BPath& other) const
{
	// Two uninitialized paths are equal, but paths that failed with different errors are not.
	return fStatus == other.fStatus && fPath == other.fPath;
}
