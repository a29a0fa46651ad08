// Where the well-known directories of the user lie.
#ifndef FIND_DIRECTORY_H
#define FIND_DIRECTORY_H

#include <SupportDefs.h>

class BPath;
class BVolume;

enum directory_which {
	// $XDG_CONFIG_HOME when it is set and absolute, else $HOME/.config.
	B_USER_SETTINGS_DIRECTORY = 0xbbe,
};

// Fills `path` with the directory. The directory is created (owner-only)
// only when `createIt` is true; a plain lookup never touches the disk, so
// the directory may be missing. `volume` is accepted and ignored: there is
// one file-system tree.
status_t find_directory(directory_which which, BPath* path, bool createIt = false,
	BVolume* volume = nullptr);

#endif
