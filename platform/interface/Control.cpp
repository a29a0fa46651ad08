/*
 * Keeps a control's label, value and enabled state, has ViewAccess announce their changes, and
 * sends the control's message with the value attached. Setting a value or enabled state that is
 * already in place ends early without a notice, while SetLabel gives one each time. The snapshot
 * code reads the same fields.
 */
#include <Control.h>

#include <memory>

#include <Message.h>
#include <OS.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>
#include <Window.h>

using BPrivate::ViewAccess;

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags) :
	BView(frame, name, resizingMode, flags),
	fLabel(label != nullptr ? label : "")
{
	ViewAccess::SetHooks(*this, ViewAccess::kControl);
	SetMessage(message);
}

BControl::~BControl() = default;

void
BControl::AttachedToWindow()
{
	BView::AttachedToWindow();
	// A valid target set before attaching is kept; only a control without one falls back to its
	// window.
	if (!Messenger().IsValid())
		SetTarget(Window());
}

void
BControl::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
	ViewAccess::NotifyChanged(*this);
}

void
BControl::SetValue(int32 value)
{
	SetValueNoUpdate(value);
}

void
BControl::SetValueNoUpdate(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	ViewAccess::NotifyChanged(*this);
}

int32
BControl::Value() const
{
	return fValue;
}

void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	ViewAccess::NotifyChanged(*this);
}

bool
BControl::IsEnabled() const
{
	return fEnabled;
}

status_t
BControl::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;
	// The fields go into a copy; added to the stored message, they would pile up with each call.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}

namespace BPrivate {

const ViewHooks ViewAccess::kControl = {&ViewAccess::FillControlSnapshot, &ViewAccess::IgnoreInput};

void
ViewAccess::FillControlSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	// Runs before kind is set, so the control's kind replaces whatever the base fill left there.
	FillViewSnapshot(view, snapshot);
	const auto& control = static_cast<const BControl&>(view);
	snapshot->kind = ViewKind::kControl;
	snapshot->label = control.fLabel;
	snapshot->value = control.fValue;
	snapshot->enabled = control.fEnabled;
}

}  // namespace BPrivate
