// Platform-internal: who the running application is, as a desktop shows it
// on every window: the name shells find its desktop entry and group its
// windows by, the name a person reads, and its icons.
#ifndef APPLICATION_IDENTITY_H
#define APPLICATION_IDENTITY_H

#include <string>
#include <vector>

#include <ViewSnapshot.h>

namespace BPrivate {

struct ApplicationIdentity {
	// The executable's file name: the desktop entry's name and the window
	// class ("zephly").
	std::string name;
	// The application's short description from its version record, or the
	// file name when it has none ("Zephly Updater").
	std::string displayName;
	// The icons of its resources as drawn (mini, then large); a missing one
	// is left out.
	std::vector<ViewImage> icons;
};

}  // namespace BPrivate

#endif
