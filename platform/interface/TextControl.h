// A labelled one-line text field: a label on the left of the divider and a
// BTextView, its child, on the right.
#ifndef TEXT_CONTROL_H
#define TEXT_CONTROL_H

#include <memory>

#include <Control.h>

class BTextView;

class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
		BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void SetText(const char* text);
	const char* Text() const;
	BTextView* TextView() const;

	// The x (in the control's coordinates) where the field starts; by default
	// just right of the label.
	virtual void SetDivider(float position);

	// Sent on every change the user makes; the control's own message is sent
	// as well, since each edit from the display is a whole, finished text.
	void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	virtual void SetEnabled(bool enabled) override;
	virtual void MakeFocus(bool focus = true) override;

private:
	friend class BPrivate::ViewAccess;

	void TextEditedByUser();

	// Owned through the view tree: the text view is this control's child.
	BTextView* fTextView;
	float fDivider;
	std::unique_ptr<BMessage> fModificationMessage;
};

#endif
