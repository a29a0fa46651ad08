#include <Archivable.h>

#include <csignal>
#include <cstdio>

#include "ShelfView.h"
#include "ZephlyApp.h"

int
main()
{
	// Every line is written at once anyway (the update thread flushes each
	// one). Without a buffer, exit() cannot write a line a second time: its
	// final flush takes no stream lock, and could meet the update thread
	// between its write and the reset of the buffer.
	std::setvbuf(stdout, nullptr, _IONBF, 0);
	// Standard output may be a pipe whose reader went away (zephly | head):
	// a write there is an error to drop, never the end of the program.
	// Set before any thread starts, so it holds for all of them.
	if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR)
		std::perror("zephly: ignoring SIGPIPE");
	// The tray rebuilds its view by class name, and only classes the
	// executable registered can be rebuilt.
	BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
	ZephlyApp* application = new ZephlyApp();
	application->Run();
	return 0;
}
