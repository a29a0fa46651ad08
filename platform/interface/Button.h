// A push button: clicking it, or Enter when it is its window's default
// button, sends its message.
#ifndef BUTTON_H
#define BUTTON_H

#include <Control.h>

class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	virtual void AttachedToWindow() override;
	virtual void MouseDown(BPoint where) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

	// Makes this button its window's default button (or stops it being
	// one). Before the button is in a window the wish is kept until then.
	virtual void MakeDefault(bool flag);

private:
	friend class BPrivate::ViewAccess;

	bool fIsDefault = false;
};

#endif
