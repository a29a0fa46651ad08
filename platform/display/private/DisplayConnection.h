// Platform-internal: the display server of this process. It is started on
// first use (when the application's Run begins, or by the first window when
// there is no application, as in tests) and stopped once.
#ifndef DISPLAY_CONNECTION_H
#define DISPLAY_CONNECTION_H

#include <DisplayServer.h>

namespace BPrivate {

// The running display server; starts it on the first call. ZEPHLY_DISPLAY
// chooses the backend ("headless" or "qt"); an unknown or unavailable choice
// falls back to headless with one line on standard error. Never null.
DisplayServer* display_server();

// Whether the display shows windows to a user: the running server's
// answer, or before one runs the choice's (display_may_show_windows), which
// starts nothing.
bool display_shows_windows();

// Stops the running server's thread; later updates are dropped. The server
// object itself stays, so late callers never touch freed memory.
void stop_display_server();

}  // namespace BPrivate

#endif
