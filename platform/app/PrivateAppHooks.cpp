#include "PrivateAppHooks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace BPrivate {

namespace {

struct HookList {
	// Guards the list and `current`; hooks themselves run without it, so a
	// hook may register further hooks.
	std::mutex mutex;
	std::vector<std::pair<app_hook, app_hook>> hooks;
	BApplication* current = nullptr;
};

HookList&
hook_list()
{
	static HookList* list = new HookList;
	return *list;
}

}  // namespace

void
add_app_hooks(app_hook started, app_hook stopped)
{
	HookList& list = hook_list();
	BApplication* current;
	{
		std::lock_guard<std::mutex> guard(list.mutex);
		list.hooks.emplace_back(started, stopped);
		current = list.current;
	}
	if (current != nullptr && started != nullptr)
		started(current);
}

void
run_app_start_hooks(BApplication* application)
{
	HookList& list = hook_list();
	std::vector<std::pair<app_hook, app_hook>> hooks;
	{
		std::lock_guard<std::mutex> guard(list.mutex);
		list.current = application;
		hooks = list.hooks;
	}
	for (const auto& [started, stopped] : hooks) {
		if (started != nullptr)
			started(application);
	}
}

void
run_app_stop_hooks(BApplication* application)
{
	HookList& list = hook_list();
	std::vector<std::pair<app_hook, app_hook>> hooks;
	{
		std::lock_guard<std::mutex> guard(list.mutex);
		if (list.current != application)
			return;
		list.current = nullptr;
		hooks = list.hooks;
	}
	for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) {
		if (hook->second != nullptr)
			hook->second(application);
	}
}

}  // namespace BPrivate
