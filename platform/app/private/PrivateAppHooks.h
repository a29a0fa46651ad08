// Private to the platform: start-up and shut-down hooks of the application
// object, so that other kits (the display server) start with the application
// and stop before its Run returns, without the app kit depending on them.
//
// Register from code that is certain to be linked (a static library drops an
// object file nothing refers to, static initialisers and all), for example
// from the kit's own lazy start-up function.
#ifndef PRIVATE_APP_HOOKS_H
#define PRIVATE_APP_HOOKS_H

class BApplication;

namespace BPrivate {

typedef void (*app_hook)(BApplication* application);

// `started` runs at the end of each BApplication constructor, on the
// constructing thread; when an application object already exists it runs at
// once for that one. `stopped` runs after the application's loop has ended,
// before Run returns, on the same thread (or from the destructor when Run
// never returned). Start hooks run in registration order, stop hooks in the
// reverse order. `running` runs when Run begins, before the loop starts, on
// the thread that runs it: work that may wait there without holding up the
// constructor and what it starts. Any of them may be nullptr.
void add_app_hooks(app_hook started, app_hook stopped, app_hook running = nullptr);

// Called by BApplication only.
void run_app_start_hooks(BApplication* application);
void run_app_running_hooks(BApplication* application);
void run_app_stop_hooks(BApplication* application);

}  // namespace BPrivate

#endif
