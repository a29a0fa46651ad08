// Reads the resource list of an application (layout in docs/resources.md):
// one resource a line, "TYPE ID "NAME" ITEM...", whose items make its data.
#ifndef RESOURCE_SCRIPT_H
#define RESOURCE_SCRIPT_H

#include <string>
#include <vector>

#include "PrivateResourceImage.h"

class ResourceScript {
public:
	// Files named by "icon" items are found next to the script.
	static bool Read(const std::string& path,
		std::vector<BPrivate::ResourceImage::Resource>* resources, std::string* error);
};

#endif
