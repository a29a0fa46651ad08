// Saving a whole file so that a crash at any moment leaves either its old
// content or its new one (where its directory allows a new file beside it),
// removing what killed saves left, and keeping a copy of a file before it
// is replaced.
#ifndef FILE_SAVING_H
#define FILE_SAVING_H

#include <SupportDefs.h>

class BPath;

// Makes `size` bytes at `data` the whole content of the file at `path`:
// they go to a new owner-only file in the same directory (without a name
// until it is whole, where the file system allows; else created
// exclusively under a random name), which is synced, renamed over the file,
// and the directory synced. A path that is a
// symbolic link is followed, so its target gets the content and the link
// stays. The file ends owner-only (0600). On failure the file is as it was
// and nothing is left beside it; only a crash in the middle can leave the
// new file (".<name>.new-" and 8 characters, see
// remove_abandoned_new_files). B_BAD_TYPE when the path names something
// other than a regular file (a symbolic link to nothing included).
// Where the directory lets no file be made in it (no write permission, a
// rule that forbids it, a read-only mount) the bytes are written into the
// file itself, when it is a regular file of this user: grown first, then
// overwritten, cut to the new length and synced. A failure before the
// overwrite leaves the file as it was; a crash (or an input/output error)
// during it can leave a mix.
status_t replace_file_contents(const char* path, const void* data, size_t size);

// Removes what saves of the file at `path` (a symbolic link followed) left
// when they were killed before the rename: files in its directory named
// exactly ".<name>.new-" and 8 characters of 0-9 and a-z, when they are
// regular files of this user that no save in progress (of any process)
// holds. Nothing else is touched, a symbolic link of that name included.
void remove_abandoned_new_files(const char* path);

// True when the file at `path` (a symbolic link followed) is a regular,
// owner-only (0600) file of this user that holds exactly the `size` bytes
// at `data`: replacing it with them would change nothing. False on any
// doubt (a read that fails, another mode or owner).
bool file_holds_contents(const char* path, const void* data, size_t size);

// Copies the regular file at `path`, byte for byte, to a new owner-only file
// named `path` + `suffix`, or, where that exists, the first free of
// `path` + `suffix` + "-1", "-2" ...; an existing file is never replaced.
// `copy` receives the name used.
status_t keep_file_copy(const char* path, const char* suffix, BPath* copy);

#endif
