// An editable text. With typing hidden, a display shows one bullet per
// character and never the text itself.
#ifndef TEXT_VIEW_H
#define TEXT_VIEW_H

#include <string>

#include <View.h>

class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
		uint32 flags);
	virtual ~BTextView();

	void SetText(const char* text);
	const char* Text() const;
	int32 TextLength() const;

	void HideTyping(bool enabled);
	bool IsTypingHidden() const;
	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	BRect TextRect() const;
	void SetTextRect(BRect rect);

	// Printable keys append to the text, Backspace removes the last
	// character; Enter and Tab are left to the window.
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

protected:
	virtual void FillSnapshot(BPrivate::ViewSnapshot* snapshot) const override;
	virtual void HandleUserInput(BMessage* input) override;

private:
	friend class BTextControl;

	void UserChangedText(const char* text);

	std::string fText;
	BRect fTextRect;
	bool fTypingHidden = false;
	bool fEditable = true;
};

#endif
