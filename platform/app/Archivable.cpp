/*
 * Maps class names to functions that rebuild objects from archives, in one table shared by the
 * whole process. Registration fills the table, and instantiate_object reads an archive's class
 * names and hands the archive to the first match it finds. Names are compared exactly, including
 * case.
 */
#include <Archivable.h>

#include <map>
#include <mutex>
#include <string>

#include <Message.h>

namespace {

struct Registry {
	// Guards functions; a leaf lock, never held while a function runs.
	std::mutex lock;
	std::map<std::string, instantiation_func> functions;
};

Registry&
registry()
{
	// Never destroyed: a looper thread may rebuild a view while the process
	// exits.
	static Registry* instance = new Registry;
	return *instance;
}

}  // namespace

BArchivable::BArchivable() = default;

BArchivable::~BArchivable() = default;

status_t
BArchivable::Archive(BMessage* into, bool) const
{
	return into != nullptr ? B_OK : B_BAD_VALUE;
}

// Returns a copy of the pointer and releases the lock before the caller uses it. A function
// fetched just before its name is unregistered can therefore still run afterwards.
instantiation_func
find_instantiation_func(const char* className)
{
	if (className == nullptr)
		return nullptr;
	Registry& instance = registry();
	std::lock_guard<std::mutex> guard(instance.lock);
	auto found = instance.functions.find(className);
	return found != instance.functions.end() ? found->second : nullptr;
}

BArchivable*
instantiate_object(BMessage* from)
{
	if (from == nullptr)
		return nullptr;
	type_code type = 0;
	int32 count = 0;
	if (from->GetInfo(B_CLASS_FIELD, &type, &count) != B_OK || type != B_STRING_TYPE)
		return nullptr;
	// Goes from the last name to the first, so the most derived registered class wins. With
	// "BView", "ShelfView" index 1 is tried first, and "BView" serves only if "ShelfView" is not
	// registered.
	for (int32 index = count - 1; index >= 0; index--) {
		const char* name = nullptr;
		if (from->FindString(B_CLASS_FIELD, index, &name) != B_OK)
			continue;
		// The first registered function decides: if it returns null, no base class is tried.
		if (instantiation_func function = find_instantiation_func(name))
			return function(from);
	}
	return nullptr;
}

bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == nullptr || className == nullptr)
		return false;
	const char* name = nullptr;
	for (int32 index = 0; from->FindString(B_CLASS_FIELD, index, &name) == B_OK; index++) {
		if (name != nullptr && std::string(name) == className)
			return true;
	}
	return false;
}

namespace BPrivate {

status_t
register_archivable(const char* className, instantiation_func function)
{
	if (className == nullptr || *className == '\0' || function == nullptr)
		return B_BAD_VALUE;
	Registry& instance = registry();
	std::lock_guard<std::mutex> guard(instance.lock);
	// A second registration under the same name replaces the first.
	instance.functions[className] = function;
	return B_OK;
}

void
unregister_archivable(const char* className)
{
	if (className == nullptr)
		return;
	Registry& instance = registry();
	std::lock_guard<std::mutex> guard(instance.lock);
	instance.functions.erase(className);
}

}  // namespace BPrivate
