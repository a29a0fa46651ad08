#include "PrivateAppHooks.h"

#include <mutex>
#include <vector>

namespace BPrivate {

namespace {

struct AppHooks {
	app_hook started;
	app_hook stopped;
	app_hook running;
};

struct HookList {
	// Guards the list and `current`; hooks themselves run without it, so a
	// hook may register further hooks.
	std::mutex mutex;
	std::vector<AppHooks> hooks;
	BApplication* current = nullptr;
};

HookList&
hook_list()
{
	static HookList* list = new HookList;
	return *list;
}

// The hooks to run for `application`, taken under the list's lock; none when
// it is not the current application. With makeCurrent, it becomes the one.
std::vector<AppHooks>
hooks_for(BApplication* application, bool makeCurrent)
{
	HookList& list = hook_list();
	std::lock_guard<std::mutex> guard(list.mutex);
	if (makeCurrent)
		list.current = application;
	if (list.current != application)
		return {};
	return list.hooks;
}

}  // namespace

void
add_app_hooks(app_hook started, app_hook stopped, app_hook running)
{
	HookList& list = hook_list();
	BApplication* current;
	{
		std::lock_guard<std::mutex> guard(list.mutex);
		list.hooks.push_back({started, stopped, running});
		current = list.current;
	}
	if (current != nullptr && started != nullptr)
		started(current);
}

void
run_app_start_hooks(BApplication* application)
{
	for (const AppHooks& hook : hooks_for(application, true)) {
		if (hook.started != nullptr)
			hook.started(application);
	}
}

void
run_app_running_hooks(BApplication* application)
{
	for (const AppHooks& hook : hooks_for(application, false)) {
		if (hook.running != nullptr)
			hook.running(application);
	}
}

void
run_app_stop_hooks(BApplication* application)
{
	HookList& list = hook_list();
	std::vector<AppHooks> hooks;
	{
		std::lock_guard<std::mutex> guard(list.mutex);
		if (list.current != application)
			return;
		list.current = nullptr;
		hooks = list.hooks;
	}
	for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) {
		if (hook->stopped != nullptr)
			hook->stopped(application);
	}
}

}  // namespace BPrivate
