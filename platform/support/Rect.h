// A rectangle given by its edges; right and bottom are inclusive, so
// Width() is right - left (a 16-pixel square is (0, 0, 15, 15)).
#ifndef RECT_H
#define RECT_H

#include <Point.h>

class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// The default is an invalid rectangle: right and bottom lie before left and top, so IsValid()
	// is false and Width() is -1.
	constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
	constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom) :
		left(leftTop.x),
		top(leftTop.y),
		right(rightBottom.x),
		bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Equal edges are valid, since they still cover one pixel.
	bool IsValid() const { return left <= right && top <= bottom; }

	BPoint LeftTop() const { return BPoint(left, top); }

	BRect& OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	// Moves without resizing: (10, 20, 30, 40) offset to (0, 0) shifts by -10 and -20 and becomes
	// (0, 0, 20, 20).
	BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
	BRect& OffsetTo(BPoint where) { return OffsetTo(where.x, where.y); }
	BRect OffsetToCopy(float x, float y) const
	{
		BRect r(*this);
		return r.OffsetTo(x, y);
	}
	// Moves all four edges, so the width changes by twice dx; negative values enlarge. Nothing
	// stops the edges from crossing: (0, 0, 15, 15) inset by 8 becomes (8, 8, 7, 7), which is
	// invalid.
	BRect& InsetBy(float dx, float dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}

	// All edges count as inside; an invalid rectangle contains no point.
	bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}

	bool operator==(const BRect& r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	bool operator!=(const BRect& r) const { return !(*this == r); }
};

#endif
