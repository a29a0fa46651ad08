// Objects that can be written into a message (an archive) and rebuilt from
// one. An archive names its class in the string field "class"; the most
// derived class adds its name last. Rebuilding goes through a registry of
// class names that the executable fills at start: no code is ever loaded
// because an archive names it.
#ifndef ARCHIVABLE_H
#define ARCHIVABLE_H

#include <SupportDefs.h>

class BMessage;

#define B_CLASS_FIELD "class"
#define B_ADD_ON_FIELD "add_on"

class BArchivable {
public:
	BArchivable();
	virtual ~BArchivable();

	// Writes the object's state into `into`. The base writes nothing and
	// returns B_OK (B_BAD_VALUE for a null archive).
	virtual status_t Archive(BMessage* into, bool deep = true) const;
};

typedef BArchivable* (*instantiation_func)(BMessage* archive);

// Rebuilds the object an archive describes: the function registered for the
// archive's class (the last "class" value that has one); null when the
// archive is null, names no registered class, or the function refuses it.
BArchivable* instantiate_object(BMessage* from);

// Whether one of the archive's "class" values is className.
bool validate_instantiation(BMessage* from, const char* className);

// The function registered for the class name, or null.
instantiation_func find_instantiation_func(const char* className);

namespace BPrivate {

// Registers (or replaces) the function that rebuilds className. B_BAD_VALUE
// for a null or empty name or a null function.
status_t register_archivable(const char* className, instantiation_func function);
void unregister_archivable(const char* className);

}  // namespace BPrivate

#endif
