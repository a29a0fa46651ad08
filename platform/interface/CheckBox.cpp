/*
 * Turns a click or the space key into a change of value followed by a message. Both go through
 * Toggle, which does nothing while the control is disabled; other keys pass on to BControl.
 */
#include <CheckBox.h>

#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags)
{
	ViewAccess::SetHooks(*this, ViewAccess::kCheckBox);
}

BCheckBox::~BCheckBox() = default;

void
BCheckBox::Toggle()
{
	if (!IsEnabled())
		return;
	// The value changes before Invoke reads it, so a box going from 0 to 1 sends "be:value" 1. A
	// value other than B_CONTROL_OFF goes to off.
	SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	Invoke();
}

void
BCheckBox::MouseDown(BPoint)
{
	Toggle();
}

void
BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes > 0 && bytes[0] == B_SPACE) {
		Toggle();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

namespace BPrivate {

const ViewHooks ViewAccess::kCheckBox = {&ViewAccess::FillCheckBoxSnapshot,
	&ViewAccess::IgnoreInput};

void
ViewAccess::FillCheckBoxSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillControlSnapshot(view, snapshot);
	snapshot->kind = ViewKind::kCheckBox;
}

}  // namespace BPrivate
