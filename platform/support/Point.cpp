/*
 * Prints a point to standard output, rounded to one decimal.
 */
#include <Point.h>

#include <cstdio>

void BPoint::PrintToStream() const
{
	std::printf("BPoint(x:%.1f, y:%.1f)\n", x, y);
}
