// A scroll bar beside a target view. B_V_SCROLL_BAR_WIDTH is the width of a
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

	void SetValue(float value);
	float Value() const;
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetProportion(float proportion);
	float Proportion() const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	BView* Target() const;
	orientation Orientation() const;

protected:
	virtual void FillSnapshot(BPrivate::ViewSnapshot* snapshot) const override;

private:
	// Not owned: the view the bar scrolls.
	BView* fTarget;
	float fMin;
	float fMax;
	float fValue = 0;
	float fProportion = 0;
	float fSmallStep = 1;
	float fLargeStep = 10;
	orientation fOrientation;
};

#endif
