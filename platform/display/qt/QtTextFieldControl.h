// Platform-internal, Qt display module: a BTextControl as a label and a
// QLineEdit (in password mode when the model hides typing).
//
// A hidden field never learns the model's text: snapshots carry one bullet
// per character. So a field that shows the model's masked text is cleared
// when the user starts to change it; an edit is never built on the bullets.
#ifndef QT_TEXT_FIELD_CONTROL_H
#define QT_TEXT_FIELD_CONTROL_H

#include <deque>
#include <string>

#include <QtControl.h>

class QLabel;
class QLineEdit;

namespace BPrivate {

class QtTextFieldControl : public QtControl {
public:
	QtTextFieldControl(QWidget* window, QtInputSink sink);

	QLineEdit* LineEdit() const { return fLineEdit; }

protected:
	void ApplyState(const ViewSnapshot& view) override;

private:
	void UserEdited(const QString& text);
	// The text as the model shows it: hidden text as one bullet a character.
	std::string AsShown(const std::string& text) const;
	// Whether the model's text is the answer to an edit sent earlier; drops
	// that edit and the ones before it from fSent.
	bool IsEchoOfSentText(const std::string& modelText);

	QLabel* fLabel;			// child of the control's widget
	QLineEdit* fLineEdit;	// child of the control's widget
	std::string fModelText;	// the text of the last snapshot, as shown by the model
	// Edits sent to the model that it has not answered yet, oldest first. A
	// snapshot still answering an older edit must not undo newer typing.
	std::deque<std::string> fSent;
	bool fHidden = false;
	// The line edit holds the model's bullets, not text the user typed.
	bool fShowsMask = false;
};

}	// namespace BPrivate

#endif
