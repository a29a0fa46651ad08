/*
 * Implements the push button, which a mouse press, Enter or Space invokes while it is enabled.
 * Inside a window, MakeDefault leaves the choice to the window; fIsDefault holds the early wish
 * and is what the snapshot reports.
 */
#include <Button.h>

#include <ViewAccess.h>
#include <ViewSnapshot.h>
#include <Window.h>

using BPrivate::ViewAccess;

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags)
{
	ViewAccess::SetHooks(*this, ViewAccess::kButton);
}

BButton::~BButton() = default;

void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// Carries out a MakeDefault(true) that was made before there was a window.
	if (fIsDefault)
		Window()->SetDefaultButton(this);
}

void
BButton::MouseDown(BPoint)
{
	if (IsEnabled())
		Invoke();
}

void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes > 0 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
		// A disabled button still swallows the key, so BControl does not see it.
		if (IsEnabled())
			Invoke();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void
BButton::MakeDefault(bool flag)
{
	BWindow* window = Window();
	if (window == nullptr) {
		fIsDefault = flag;
		return;
	}
	// Clearing affects just this button: if another one is the default, it stays so.
	if (flag)
		window->SetDefaultButton(this);
	else if (window->DefaultButton() == this)
		window->SetDefaultButton(nullptr);
}

namespace BPrivate {

const ViewHooks ViewAccess::kButton = {&ViewAccess::FillButtonSnapshot, &ViewAccess::IgnoreInput};

void
ViewAccess::FillButtonSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillControlSnapshot(view, snapshot);
	snapshot->kind = ViewKind::kButton;
	snapshot->isDefault = static_cast<const BButton&>(view).fIsDefault;
}

void
ViewAccess::SetDefault(BButton& button, bool isDefault)
{
	button.fIsDefault = isDefault;
}

}  // namespace BPrivate
