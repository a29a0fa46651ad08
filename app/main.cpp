#include <Archivable.h>

#include "ShelfView.h"
#include "ZephlyApp.h"

int main()
{
	// The tray rebuilds its view by class name, and only classes the
	// executable registered can be rebuilt.
	BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
	ZephlyApp* application = new ZephlyApp();
	application->Run();
	return 0;
}
