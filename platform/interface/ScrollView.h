// A frame around a target view, with scroll bars. Its frame is the target's
// frame grown by the border on every side (2 pixels for B_FANCY_BORDER, 1 for
// B_PLAIN_BORDER, none for B_NO_BORDER) and by the width of a vertical bar on
// the right (the height of a horizontal one at the bottom). The target then
// sits inside, just within the border; each bar shares its first pixel column
// (row) with the target's last one.
#ifndef SCROLL_VIEW_H
#define SCROLL_VIEW_H

#include <View.h>

class BScrollBar;

class BScrollView : public BView {
public:
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = 0, bool horizontal = false, bool vertical = false,
		border_style border = B_FANCY_BORDER);
	virtual ~BScrollView();

	BScrollBar* ScrollBar(orientation direction) const;

	static float BorderSize(border_style border);

private:
	friend class BPrivate::ViewAccess;

	static BRect FrameFor(BView* target, bool horizontal, bool vertical, border_style border);

	// All three are children of this view and deleted with it.
	BView* fTarget;
	BScrollBar* fHorizontalBar = nullptr;
	BScrollBar* fVerticalBar = nullptr;
	border_style fBorder;
};

#endif
