// A check box: a click turns it on or off and sends its message.
#ifndef CHECK_BOX_H
#define CHECK_BOX_H

#include <Control.h>

class BCheckBox : public BControl {
public:
	BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BCheckBox();

	virtual void MouseDown(BPoint where) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

private:
	friend class BPrivate::ViewAccess;

	void Toggle();
};

#endif
