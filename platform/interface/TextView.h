// An editable text. With typing hidden, a display shows one bullet per
// character and never the text itself.
#ifndef TEXT_VIEW_H
#define TEXT_VIEW_H

#include <string>

#include <View.h>

class BTextView : public BView {
public:
	// textRect has no effect: the display lays out the text.
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);
	virtual ~BTextView();

	void SetText(const char* text);
	const char* Text() const;

	void HideTyping(bool enabled);
	bool IsTypingHidden() const;
	void MakeEditable(bool editable = true);

	// Printable keys append to the text, Backspace removes the last
	// character; Enter and Tab are left to the window.
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

private:
	friend class BPrivate::ViewAccess;

	// revision: the display's edit the text comes from, 0 for none.
	void UserChangedText(const std::string& text, uint64 revision);

	std::string fText;
	// The display's edit fText came from; 0 when the text was set otherwise.
	uint64 fTextRevision = 0;
	bool fTypingHidden = false;
	bool fEditable = true;
};

#endif
