// A box that groups views, with a border.
#ifndef BOX_H
#define BOX_H

#include <View.h>

class BBox : public BView {
public:
	BBox(BRect frame, const char* name = nullptr,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
		border_style border = B_FANCY_BORDER);
	virtual ~BBox();

	virtual void SetBorder(border_style border);

private:
	friend class BPrivate::ViewAccess;

	// Read directly by ViewAccess when it fills the snapshot, hence the friend declaration;
	// SetBorder reports each change.
	border_style fBorder;
};

#endif
