/*
 * Joins a label and a child text view into one control. The text lives in the child; input, focus
 * and enabling are passed down to it. After a user's edit the child calls TextEditedByUser(),
 * which sends the messages, whereas SetText() from the program sends none.
 */
#include <TextControl.h>

#include <algorithm>
#include <cmath>

#include <Message.h>
#include <TextView.h>
#include <ViewSnapshot.h>

namespace {

const float kLabelGap = 5;

}  // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
	BMessage* message, uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags)
{
	BRect bounds = Bounds();
	fDivider = (label != nullptr && *label != '\0') ? StringWidth(label) + kLabelGap : 0;
	// A label wider than the control leaves a field of width 0, not a negative one.
	fDivider = std::min(fDivider, bounds.Width());
	BRect fieldFrame(fDivider, 0, bounds.right, bounds.bottom);
	fTextView = new BTextView(fieldFrame, "_input_", fieldFrame.OffsetToCopy(0, 0),
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
	fTextView->SetText(text);
	AddChild(fTextView);
}

BTextControl::~BTextControl() = default;

void
BTextControl::SetText(const char* text)
{
	fTextView->SetText(text);
	NotifyChanged();
}

const char*
BTextControl::Text() const
{
	return fTextView->Text();
}

BTextView*
BTextControl::TextView() const
{
	return fTextView;
}

void
BTextControl::SetDivider(float position)
{
	if (!std::isfinite(position))
		return;
	BRect bounds = Bounds();
	// In a control 200 wide, a position of 250 becomes 200 and one of -10 becomes 0, so the
	// field's width stays between 0 and 200.
	fDivider = std::max(0.0f, std::min(position, bounds.Width()));
	fTextView->MoveTo(fDivider, 0);
	fTextView->ResizeTo(bounds.Width() - fDivider, bounds.Height());
	NotifyChanged();
}

void
BTextControl::SetModificationMessage(BMessage* message)
{
	// Takes ownership; the message set before is deleted.
	fModificationMessage.reset(message);
}

BMessage*
BTextControl::ModificationMessage() const
{
	return fModificationMessage.get();
}

void
BTextControl::SetEnabled(bool enabled)
{
	BControl::SetEnabled(enabled);
	fTextView->MakeEditable(enabled);
}

void
BTextControl::MakeFocus(bool focus)
{
	fTextView->MakeFocus(focus);
}

void
BTextControl::HandleUserInput(const BPrivate::InputEvent& input)
{
	if (IsEnabled())
		fTextView->HandleUserInput(input);
}

void
BTextControl::TextEditedByUser()
{
	NotifyChanged();
	// The modification message goes first, then the control's own if it has one.
	if (fModificationMessage)
		Invoke(fModificationMessage.get());
	if (Message() != nullptr)
		Invoke();
}

void
BTextControl::FillSnapshot(BPrivate::ViewSnapshot* snapshot) const
{
	BControl::FillSnapshot(snapshot);
	snapshot->kind = BPrivate::ViewKind::kTextControl;
	snapshot->divider = fDivider;
	snapshot->typingHidden = fTextView->IsTypingHidden();
	// Taken from the child's snapshot, not from Text(), so that hidden typing reaches the display
	// as bullets here too.
	BPrivate::ViewSnapshot field;
	fTextView->FillSnapshot(&field);
	snapshot->text = field.text;
	snapshot->textRevision = field.textRevision;
}
