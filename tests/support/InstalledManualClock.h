// A ManualClock that is the kernel clock for the lifetime of the object:
// construct it before the threads under test start sleeping.
#ifndef INSTALLED_MANUAL_CLOCK_H
#define INSTALLED_MANUAL_CLOCK_H

#include <ManualClock.h>

class InstalledManualClock : public BPrivate::ManualClock {
public:
	InstalledManualClock() { BPrivate::set_kernel_clock(this); }
	~InstalledManualClock() override { BPrivate::set_kernel_clock(nullptr); }
};

#endif
