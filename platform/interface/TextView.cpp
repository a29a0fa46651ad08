/*
 * Holds editable text and tracks which display edit produced it. Keys and display edits both end
 * in UserChangedText, which stores the text through SetText, records the edit's revision and tells
 * a parent BTextControl. Text set by the program carries revision 0. Snapshots replace hidden text
 * with bullets, while Text() still returns the real text.
 */
#include <TextView.h>

#include <InputEvent.h>
#include <TextControl.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>

using BPrivate::ViewAccess;

namespace {

// What a screen shows of a hidden text: one bullet per UTF-8 character.
std::string
bullets_for(const std::string& text)
{
	std::string shown;
	for (unsigned char byte : text) {
		// Bytes of the form 10xxxxxx continue a character, so the two bytes of "é" (c3 a9) add one
		// bullet.
		if ((byte & 0xc0) != 0x80)
			shown += "\xe2\x80\xa2";
	}
	return shown;
}

}  // namespace

BTextView::BTextView(BRect frame, const char* name, BRect, uint32 resizingMode, uint32 flags) :
	BView(frame, name, resizingMode, flags)
{
	ViewAccess::SetHooks(*this, ViewAccess::kTextView);
}

BTextView::~BTextView() = default;

void
BTextView::SetText(const char* text)
{
	std::string newText = text != nullptr ? text : "";
	// Setting the same text again keeps the current revision and sends no notification.
	if (newText == fText)
		return;
	fText = std::move(newText);
	fTextRevision = 0;
	ViewAccess::NotifyChanged(*this);
}

const char*
BTextView::Text() const
{
	return fText.c_str();
}

void
BTextView::HideTyping(bool enabled)
{
	if (enabled == fTypingHidden)
		return;
	fTypingHidden = enabled;
	ViewAccess::NotifyChanged(*this);
}

bool
BTextView::IsTypingHidden() const
{
	return fTypingHidden;
}

void
BTextView::MakeEditable(bool editable)
{
	fEditable = editable;
	ViewAccess::NotifyChanged(*this);
}

void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes <= 0 || !fEditable)
		return;
	unsigned char first = static_cast<unsigned char>(bytes[0]);
	if (first == B_BACKSPACE) {
		// Edited as a copy, because SetText compares the new text with fText to see whether
		// anything changed.
		std::string text = fText;
		// Drop the whole last UTF-8 character.
		while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80)
			text.pop_back();
		// The loop stops at the character's first byte, which goes here: for "aé" the loop drops
		// a9, this drops c3, and "a" remains.
		if (!text.empty())
			text.pop_back();
		UserChangedText(text, 0);
	} else if (first >= 0x20 && first != 0x7f) {
		// Control characters and delete never get here, but bytes from 0x80 up do, so a multi-byte
		// character is appended whole.
		UserChangedText(fText + std::string(bytes, numBytes), 0);
	}
}

void
BTextView::UserChangedText(const std::string& text, uint64 revision)
{
	// SetText resets the revision when the text changes, so the edit's revision must be set after
	// it. If edit 7 repeats the current text, SetText returns early and the revision still becomes
	// 7.
	SetText(text.c_str());
	// Only the edit's exact text names the edit (a text is cut at a NUL).
	uint64 textRevision = fText == text ? revision : 0;
	if (textRevision != fTextRevision) {
		fTextRevision = textRevision;
		ViewAccess::NotifyChanged(*this);
	}
	// A text view under any other parent, or none, reports the edit to no control.
	if (BTextControl* control = dynamic_cast<BTextControl*>(Parent()))
		ViewAccess::TextEditedByUser(*control);
}

namespace BPrivate {

const ViewHooks ViewAccess::kTextView = {&ViewAccess::FillTextViewSnapshot,
	&ViewAccess::TextViewInput};

void
ViewAccess::TextViewInput(BView& view, const InputEvent& input)
{
	auto& textView = static_cast<BTextView&>(view);
	const auto* edit = std::get_if<TextEdited>(&input);
	// Input other than a text edit is dropped, as is an edit to a field that is not editable.
	if (edit == nullptr || !textView.fEditable)
		return;
	textView.MakeFocus(true);
	textView.UserChangedText(edit->text, edit->revision);
}

void
ViewAccess::FillTextViewSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillViewSnapshot(view, snapshot);
	const auto& textView = static_cast<const BTextView&>(view);
	snapshot->kind = ViewKind::kTextView;
	snapshot->typingHidden = textView.fTypingHidden;
	snapshot->text = textView.fTypingHidden ? bullets_for(textView.fText) : textView.fText;
	snapshot->textRevision = textView.fTextRevision;
	// For a text view, enabled in the snapshot means editable.
	snapshot->enabled = textView.fEditable;
}

}  // namespace BPrivate
