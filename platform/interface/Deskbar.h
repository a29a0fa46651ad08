// The connection to the desktop bar's tray. Each call is a request to the
// tray host, which answers without waiting on the application. A view added
// to the tray is archived and rebuilt by the tray host; the caller keeps its
// own object and may delete it at once.
#ifndef DESKBAR_H
#define DESKBAR_H

#include <SupportDefs.h>

class BMessage;
class BView;

class BDeskbar {
public:
	BDeskbar();
	~BDeskbar();


	// Archives the view (deep) and asks the tray host to rebuild and show
	// it. Without a tray on the desktop the answer waits for one (see
	// TrayHost): B_NO_TRAY when none came, and the item is held for a tray
	// that comes later. B_NAME_NOT_FOUND when the archive's class is not
	// registered; B_BAD_VALUE for a null view or an
	// "add_on" that names no running application; B_BAD_TYPE when the
	// rebuilt object is not a view. The item's id goes to *id when given.
	status_t AddItem(BView* archivableView, int32* id = nullptr);
	// Removes the first item with the view name, or the id, and destroys
	// its view on the tray host's thread. B_NAME_NOT_FOUND when none.
	status_t RemoveItem(const char* name);
	status_t RemoveItem(int32 id);
	bool HasItem(const char* name) const;
	bool HasItem(int32 id) const;
	int32 CountItems() const;

private:
	status_t Request(BMessage* request, BMessage* reply) const;
};

#endif
