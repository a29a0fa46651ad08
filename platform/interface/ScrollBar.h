// A scroll bar beside a target view, shown with the range it was made with;
// nothing scrolls it. B_V_SCROLL_BAR_WIDTH is the width of a
// vertical bar's bounds (and B_H_SCROLL_BAR_HEIGHT the height of a
// horizontal one's).
#ifndef SCROLL_BAR_H
#define SCROLL_BAR_H

#include <View.h>

#define B_V_SCROLL_BAR_WIDTH 14.0f
#define B_H_SCROLL_BAR_HEIGHT 14.0f

class BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
		orientation direction);
	virtual ~BScrollBar();

private:
	friend class BPrivate::ViewAccess;

	float fMin;
	float fMax;
	orientation fOrientation;
};

#endif
