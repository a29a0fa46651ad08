/*
 * Joins a label and a BTextView child into one control. The text lives only in the child; the
 * control forwards text, focus and enabling to it and places it to the right of the divider. User
 * input goes to the child, which calls back through ViewAccess after an edit so that the control
 * can send its messages. The display gets the field's text as part of the control's snapshot.
 */
#include <TextControl.h>

#include <algorithm>
#include <cmath>

#include <Message.h>
#include <TextView.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

namespace {

const float kLabelGap = 5;

}  // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
	BMessage* message, uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags)
{
	ViewAccess::SetHooks(*this, ViewAccess::kTextControl);
	BRect bounds = Bounds();
	// A label 40 wide puts the field at 45; without a label it starts at 0.
	fDivider = (label != nullptr && *label != '\0') ? StringWidth(label) + kLabelGap : 0;
	fDivider = std::min(fDivider, bounds.Width());
	BRect fieldFrame(fDivider, 0, bounds.right, bounds.bottom);
	// The second rectangle is the same size as the field but moved to its own origin.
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
	// The control's snapshot carries a copy of the field's text, so the control must be marked as
	// changed too.
	ViewAccess::NotifyChanged(*this);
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
	// An infinite or NaN position leaves the divider where it was.
	if (!std::isfinite(position))
		return;
	BRect bounds = Bounds();
	// In a control 200 wide, 250 becomes 200 and leaves the field no width, while -10 becomes 0.
	fDivider = std::max(0.0f, std::min(position, bounds.Width()));
	fTextView->MoveTo(fDivider, 0);
	fTextView->ResizeTo(bounds.Width() - fDivider, bounds.Height());
	ViewAccess::NotifyChanged(*this);
}

void
BTextControl::SetModificationMessage(BMessage* message)
{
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
	// The field checks its own editable flag on input, so it has to follow the control's state.
	fTextView->MakeEditable(enabled);
}

void
BTextControl::MakeFocus(bool focus)
{
	fTextView->MakeFocus(focus);
}

void
BTextControl::TextEditedByUser()
{
	ViewAccess::NotifyChanged(*this);
	// The modification message goes out before the control's own message.
	if (fModificationMessage)
		Invoke(fModificationMessage.get());
	if (Message() != nullptr)
		Invoke();
}

namespace BPrivate {

const ViewHooks ViewAccess::kTextControl = {&ViewAccess::FillTextControlSnapshot,
	&ViewAccess::TextControlInput};

void
ViewAccess::TextControlInput(BView& view, const InputEvent& input)
{
	auto& control = static_cast<BTextControl&>(view);
	if (control.IsEnabled())
		HandleUserInput(*control.fTextView, input);
}

void
ViewAccess::FillTextControlSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillControlSnapshot(view, snapshot);
	const auto& control = static_cast<const BTextControl&>(view);
	snapshot->kind = ViewKind::kTextControl;
	snapshot->divider = control.fDivider;
	snapshot->typingHidden = control.fTextView->IsTypingHidden();
	ViewSnapshot field;
	// Taking the text from the field's snapshot rather than from Text() keeps hidden typing as
	// bullets.
	FillSnapshot(*control.fTextView, &field);
	snapshot->text = field.text;
	snapshot->textRevision = field.textRevision;
}

void
ViewAccess::TextEditedByUser(BTextControl& control)
{
	control.TextEditedByUser();
}

}  // namespace BPrivate
