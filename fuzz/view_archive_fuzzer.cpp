// Feeds arbitrary bytes, read as a flattened message, to the view archive
// constructor and to the class registry the tray host rebuilds its views
// through. Whatever an archive holds, rebuilding gives a view with a usable
// state or nothing, and never reads outside a buffer.
#include <Archivable.h>
#include <Message.h>
#include <View.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ShelfView.h"

namespace {

void
Require(bool condition)
{
	if (!condition)
		std::abort();
}

void
CheckView(const BView& view)
{
	BRect frame = view.Frame();
	Require(!frame.IsValid()
		|| (std::isfinite(frame.left) && std::isfinite(frame.right) && std::isfinite(frame.top)
			&& std::isfinite(frame.bottom)));
	Require(view.DrawingMode() >= B_OP_COPY && view.DrawingMode() <= B_OP_ALPHA);
	for (int32 i = 0; i < view.CountChildren(); i++)
		CheckView(*view.ChildAt(i));
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool registered =
		BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate) == B_OK
		&& BPrivate::register_archivable("BView", &BView::Instantiate) == B_OK;
	Require(registered);

	BMessage archive;
	if (archive.Unflatten(reinterpret_cast<const char*>(data), static_cast<ssize_t>(size)) != B_OK)
		return 0;
	{
		BView view(&archive);
		CheckView(view);
	}
	BArchivable* object = instantiate_object(&archive);
	if (BView* view = dynamic_cast<BView*>(object))
		CheckView(*view);
	delete object;
	return 0;
}
